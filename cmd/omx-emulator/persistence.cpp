/*
 * Converts the whole State to and from one versioned JSON document, and reads or writes that
 * document at a path. EncodeState writes four arrays (environments, licences, clusters, commands)
 * through ObjectWriter, with times as millisecond integers and each cluster phase as a word.
 * DecodeState reads the arrays back in the same order through ForEachObject and ObjectReader,
 * stops at the first problem, and then returns an empty State with the error. LoadState treats a
 * missing file as an empty state, and SaveState rewrites the entire file from EncodeState on each
 * call.
 */
#include "cmd/omx-emulator/persistence.h"

#include <simdjson.h>

#include <cerrno>
#include <cstdint>

#include "omx-client/json_writer.h"
#include "pkg/fs/atomic_write.h"
#include "pkg/fs/fs.h"
#include "pkg/fs/path_error.h"
#include "pkg/fs/read_file.h"

namespace emulator {
namespace {

// DecodeState accepts exactly this value, so a file with any other version, or none, is refused.
constexpr std::int64_t kFormatVersion = 1;

// These words must match the ones DecodeState compares against. An enum value outside the switch
// is written as "creating".
const char* PhaseName(ClusterPhase p) {
  switch (p) {
    case ClusterPhase::Creating:
      return "creating";
    case ClusterPhase::Resizing:
      return "resizing";
    case ClusterPhase::Deleting:
      return "deleting";
  }
  return "creating";
}

// Writes members of one object; keeps the call sites to one line per field.
struct ObjectWriter {
  // A reference, so each field goes straight into the caller's writer in order; ObjectWriter
  // itself holds no state.
  omx::JSONWriter& w;
  void Str(std::string_view key, std::string_view v) {
    w.Key(key);
    w.String(v);
  }
  void Int(std::string_view key, std::int64_t v) {
    w.Key(key);
    w.Int(v);
  }
  void Bool(std::string_view key, bool v) {
    w.Key(key);
    w.Bool(v);
  }
  // Times are stored as the integer ToMillis gives and are read back through FromMillis.
  void Time(std::string_view key, TimePoint t) { Int(key, ToMillis(t)); }
};

// Reads members of one object, remembering the first problem so that each
// field costs one line; the caller checks err once at the end.
struct ObjectReader {
  // The object whose members are being read; ForEachObject fills it in before handing over the
  // reader.
  simdjson::dom::object obj;
  // A label such as "state file: clusters[2]" that prefixes every message.
  std::string where;
  // Only the first problem is recorded. Once it is set, every later Get skips the lookup and every
  // getter returns its default.
  errors::Error err;

  simdjson::dom::element Get(std::string_view key) {
    simdjson::dom::element e;
    // A missing key is an error: every field the encoder writes is required on reading, while keys
    // the decoder never asks for are ignored.
    if (!err && obj.at_key(key).get(e) != simdjson::SUCCESS) {
      err = errors::New(where + ": missing \"" + std::string(key) + "\"");
    }
    return e;
  }
  std::string Str(std::string_view key) {
    simdjson::dom::element e = Get(key);
    std::string_view v;
    if (!err && e.get(v) != simdjson::SUCCESS)
      err = errors::New(where + ": \"" + std::string(key) + "\" is not a string");
    // After an error the result is an empty string, and nothing partial is returned.
    return err ? std::string() : std::string(v);
  }
  std::int64_t Int(std::string_view key) {
    simdjson::dom::element e = Get(key);
    std::int64_t v = 0;
    if (!err && e.get(v) != simdjson::SUCCESS)
      err = errors::New(where + ": \"" + std::string(key) + "\" is not an integer");
    return err ? 0 : v;
  }
  std::int32_t Int32(std::string_view key) {
    const std::int64_t v = Int(key);
    // The value is read as 64 bits and then range-checked, so for example 3000000000 for
    // node_count fails instead of wrapping. On error the cast result is discarded anyway, because
    // the caller drops the whole state.
    if (!err && (v < INT32_MIN || v > INT32_MAX))
      err = errors::New(where + ": \"" + std::string(key) + "\" is out of range");
    return static_cast<std::int32_t>(v);
  }
  bool Bool(std::string_view key) {
    simdjson::dom::element e = Get(key);
    bool v = false;
    if (!err && e.get(v) != simdjson::SUCCESS)
      err = errors::New(where + ": \"" + std::string(key) + "\" is not a boolean");
    // After an error the result is false.
    return v;
  }
  TimePoint Time(std::string_view key) { return FromMillis(Int(key)); }
};

// Calls each(reader) for every object of the array under key.
template <class Each>
errors::Error ForEachObject(simdjson::dom::object root, std::string_view key, Each each) {
  simdjson::dom::array arr;
  // Every one of the four arrays must be present, even when it is empty, so a file without
  // "commands" is refused.
  if (root.at_key(key).get(arr) != simdjson::SUCCESS) {
    return errors::New("state file: \"" + std::string(key) + "\" is missing or not a list");
  }
  std::size_t i = 0;
  for (simdjson::dom::element e : arr) {
    // The index in the label counts every element, so messages point at the exact position in the
    // file.
    ObjectReader r{{}, "state file: " + std::string(key) + "[" + std::to_string(i++) + "]", {}};
    // An element that is not an object, such as a number inside "licenses", stops the whole
    // decode.
    if (e.get(r.obj) != simdjson::SUCCESS) return errors::New(r.where + " is not an object");
    each(r);
    // Checked after each element, so the first bad object ends the decode and later ones are never
    // read.
    if (r.err) return r.err;
  }
  return {};
}

}  // namespace

std::string EncodeState(const State& state) {
  // The whole document is built in memory; the trailing newline is added at the end.
  omx::JSONWriter w(true);
  ObjectWriter o{w};
  w.BeginObject();
  o.Int("version", kFormatVersion);

  w.Key("environments");
  w.BeginArray();
  for (const Environment& e : state.Environments) {
    w.Element();
    w.BeginObject();
    o.Str("id", e.Id);
    o.Str("name", e.Name);
    o.Str("aws_iam_role_arn", e.AwsIamRoleArn);
    o.Time("created_at_ms", e.CreatedAt);
    o.Time("updated_at_ms", e.UpdatedAt);
    // Only the digest is saved, so the plain tokens never reach disk.
    o.Str("token_sha256", e.TokenDigest);
    w.EndObject();
  }
  w.EndArray();

  w.Key("licenses");
  w.BeginArray();
  for (const License& l : state.Licenses) {
    w.Element();
    w.BeginObject();
    o.Str("id", l.Id);
    o.Str("name", l.Name);
    o.Str("content", l.Content);
    o.Time("created_at_ms", l.CreatedAt);
    o.Time("updated_at_ms", l.UpdatedAt);
    w.EndObject();
  }
  w.EndArray();

  w.Key("clusters");
  w.BeginArray();
  for (const Cluster& c : state.Clusters) {
    w.Element();
    w.BeginObject();
    o.Str("id", c.Id);
    o.Str("environment_id", c.EnvironmentId);
    o.Str("name", c.Name);
    // NodeCount and StorageSize are written as 64-bit integers and narrowed back with a range
    // check by Int32 on reading.
    o.Int("node_count", c.NodeCount);
    o.Int("storage_size", c.StorageSize);
    o.Str("aws_region", c.AwsRegion);
    o.Str("aws_vpc_id", c.AwsVpcId);
    o.Str("aws_subnet_id", c.AwsSubnetId);
    o.Str("aws_instance_type", c.AwsInstanceType);
    o.Str("vertica_version", c.VerticaVersion);
    o.Bool("use_aws_spot_instances", c.UseAwsSpotInstances);
    o.Bool("enable_backups", c.EnableBackups);
    o.Bool("enable_eon_mode", c.EnableEonMode);
    o.Str("database_name", c.DatabaseName);
    o.Str("database_endpoint", c.DatabaseEndpoint);
    o.Str("license_id", c.LicenseId);
    o.Bool("protected_delete", c.ProtectedDelete);
    o.Time("created_at_ms", c.CreatedAt);
    o.Time("updated_at_ms", c.UpdatedAt);
    // The phase and its start time are enough for lifecycle code to recompute the cluster's state
    // on reload.
    o.Str("phase", PhaseName(c.Phase));
    o.Time("phase_started_at_ms", c.PhaseStartedAt);
    w.EndObject();
  }
  w.EndArray();

  w.Key("commands");
  w.BeginArray();
  for (const Command& c : state.Commands) {
    w.Element();
    w.BeginObject();
    o.Str("id", c.Id);
    o.Str("environment_id", c.EnvironmentId);
    o.Str("cluster_id", c.ClusterId);
    o.Str("action", c.Action);
    o.Str("key", c.Key);
    o.Str("output", c.Output);
    o.Time("started_at_ms", c.StartedAt);
    w.EndObject();
  }
  w.EndArray();

  w.EndObject();
  return w.Take() + "\n";
}

std::pair<State, errors::Error> DecodeState(std::string_view text) {
  simdjson::dom::parser parser;
  simdjson::dom::element doc;
  // Parse failures carry simdjson's own message after a fixed prefix.
  if (auto code = parser.parse(simdjson::padded_string(text)).get(doc); code != simdjson::SUCCESS) {
    return {{}, errors::New(std::string("state file: not valid JSON: ") + simdjson::error_message(code))};
  }
  simdjson::dom::object root;
  if (doc.get(root) != simdjson::SUCCESS) return {{}, errors::New("state file: not a JSON object")};
  std::int64_t version = 0;
  // A missing version key and a wrong version give the same error.
  if (root.at_key("version").get(version) != simdjson::SUCCESS || version != kFormatVersion) {
    return {{}, errors::New("state file: unknown format version")};
  }

  State s;
  errors::Error err = ForEachObject(root, "environments", [&](ObjectReader& r) {
    Environment e;
    e.Id = r.Str("id");
    e.Name = r.Str("name");
    e.AwsIamRoleArn = r.Str("aws_iam_role_arn");
    e.CreatedAt = r.Time("created_at_ms");
    e.UpdatedAt = r.Time("updated_at_ms");
    e.TokenDigest = r.Str("token_sha256");
    s.Environments.push_back(std::move(e));
  });
  // Each later array is read only if the earlier ones succeeded, so the error reported is the
  // first one in file order.
  if (!err) {
    err = ForEachObject(root, "licenses", [&](ObjectReader& r) {
      License l;
      l.Id = r.Str("id");
      l.Name = r.Str("name");
      l.Content = r.Str("content");
      l.CreatedAt = r.Time("created_at_ms");
      l.UpdatedAt = r.Time("updated_at_ms");
      s.Licenses.push_back(std::move(l));
    });
  }
  if (!err) {
    err = ForEachObject(root, "clusters", [&](ObjectReader& r) {
      Cluster c;
      c.Id = r.Str("id");
      c.EnvironmentId = r.Str("environment_id");
      c.Name = r.Str("name");
      c.NodeCount = r.Int32("node_count");
      c.StorageSize = r.Int32("storage_size");
      c.AwsRegion = r.Str("aws_region");
      c.AwsVpcId = r.Str("aws_vpc_id");
      c.AwsSubnetId = r.Str("aws_subnet_id");
      c.AwsInstanceType = r.Str("aws_instance_type");
      c.VerticaVersion = r.Str("vertica_version");
      c.UseAwsSpotInstances = r.Bool("use_aws_spot_instances");
      c.EnableBackups = r.Bool("enable_backups");
      c.EnableEonMode = r.Bool("enable_eon_mode");
      c.DatabaseName = r.Str("database_name");
      c.DatabaseEndpoint = r.Str("database_endpoint");
      c.LicenseId = r.Str("license_id");
      c.ProtectedDelete = r.Bool("protected_delete");
      c.CreatedAt = r.Time("created_at_ms");
      c.UpdatedAt = r.Time("updated_at_ms");
      const std::string phase = r.Str("phase");
      if (phase == "creating") {
        c.Phase = ClusterPhase::Creating;
      } else if (phase == "resizing") {
        c.Phase = ClusterPhase::Resizing;
      } else if (phase == "deleting") {
        c.Phase = ClusterPhase::Deleting;
      } else if (!r.err) {
        r.err = errors::New(r.where + ": unknown phase \"" + phase + "\"");
      }
      // Read even after a phase error; this is harmless because any error drops the element and
      // the whole state.
      c.PhaseStartedAt = r.Time("phase_started_at_ms");
      s.Clusters.push_back(std::move(c));
    });
  }
  if (!err) {
    err = ForEachObject(root, "commands", [&](ObjectReader& r) {
      Command c;
      c.Id = r.Str("id");
      c.EnvironmentId = r.Str("environment_id");
      c.ClusterId = r.Str("cluster_id");
      c.Action = r.Str("action");
      c.Key = r.Str("key");
      c.Output = r.Str("output");
      c.StartedAt = r.Time("started_at_ms");
      s.Commands.push_back(std::move(c));
    });
  }
  // On any error the partly filled State is discarded, and the caller gets an empty one.
  if (err) return {{}, err};
  return {std::move(s), {}};
}

errors::Error SaveState(const std::string& path, const State& state) {
  fs::FileSystem fsys;
  // The file is rebuilt from the full state on every save, and the whole text is handed to
  // fs::WriteFileAtomic at once.
  return fs::WriteFileAtomic(fsys, path, EncodeState(state));
}

std::pair<State, errors::Error> LoadState(const std::string& path) {
  auto [text, err] = fs::ReadFile(path);
  if (err) {
    const auto* pe = errors::As<fs::PathError>(err);
    // A missing file (ENOENT) is not an error and yields an empty state, so a new --state path
    // starts from nothing. Other read failures are returned as they are.
    if (pe != nullptr && pe->Errno == ENOENT) return {State{}, {}};
    return {{}, err};
  }
  auto [state, decodeErr] = DecodeState(text);
  // The path is put in front of the decode message, so the user sees which file is bad.
  if (decodeErr) return {{}, errors::Wrap(decodeErr, path + ": " + decodeErr.Message())};
  return {std::move(state), {}};
}

}  // namespace emulator
