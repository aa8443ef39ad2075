// Replies with any status, content type and body through the REST client's endpoint
// methods, or through the service facade over them. The transport is replaced by one
// that hands back the fuzz bytes, so every decoding path (success records, lists, the
// free-form deletion result, the service's error record) sees them exactly as the
// network would deliver them. Identifiers and, now and then, the base URL come from the
// input too, as they come from the command line.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/wire_records.h"
#include "omx-client/client.h"
#include "pkg/omx/client.h"

namespace {

using namespace omx;

// Answers every request with the scripted reply.
class ScriptedTransport : public Transport {
 public:
  // Set by LLVMFuzzerTestOneInput after the call has been chosen and before it runs; the endpoint
  // calls also pass this same object to Check as the reply that was sent.
  HTTPResponse reply;
  // Ignores the request and never reports a transport error, so the reply reaches the client's
  // decoding whatever the base URL or identifiers were.
  HTTPResult Do(const HTTPRequest&) override { return {reply, errors::Error()}; }
};

// Aborting is how libFuzzer records a crash and keeps the input that caused it.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// What every endpoint owes its caller, whatever came back.
template <class T>
void Check(const ApiResult<T>& r, const HTTPResponse& sent) {
  // A missing response is accepted only together with an error; every later check may then assume
  // the reply was decoded.
  if (!r.response) {
    // Only a request that could not be built has no response; that is not a decoding matter.
    if (!r.err) Fail("no response and no error");
    return;
  }
  // apiErr is null both when there is no error and when the error is of another kind, so the two
  // checks below tell those cases apart.
  const auto* apiErr = errors::As<GenericOpenAPIError>(r.err);
  // For example, a 404 must give a GenericOpenAPIError even if its body happens to decode as the
  // success record; 299 has no such demand.
  if (sent.StatusCode >= 300 && apiErr == nullptr) Fail("a failed status did not give a GenericOpenAPIError");
  if (r.err && apiErr == nullptr) Fail("a decoding failure is not a GenericOpenAPIError");
  // The whole body is compared byte for byte, so an error that keeps only part of it, or
  // re-encodes it, fails here.
  if (apiErr != nullptr && apiErr->Body() != sent.Body) Fail("the error does not carry the whole body");
  // Only a result decoded without error is written out and read back.
  if (!r.err) fuzzing::CheckJSONRoundTrip(r.result);
}

// Takes the request's own values from the input and gives the call to make once the
// reply is scripted.
using Call = std::function<void(DefaultApiService&, const HTTPResponse&)>;
using Endpoint = Call (*)(FuzzedDataProvider&);

// Shared by every call in both tables; each call is given the same background context.
const context::Context kCtx = context::Background();

// Up to 32 bytes of any value, empty included, as an identifier might arrive from the command
// line.
std::string Id(FuzzedDataProvider& in) { return in.ConsumeRandomLengthString(32); }

// One bool decides absence, so a present but empty string is still distinct from nullopt.
std::optional<std::string> Optional(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) return std::nullopt;
  return in.ConsumeRandomLengthString(16);
}

// Fills a request record from the input, starting at depth 0.
template <class Record>
Record Body(FuzzedDataProvider& in) {
  Record body;
  fuzzing::Generate(in, body, 0);
  return body;
}

// Each entry consumes its request values when it is picked and returns a Call that holds them by
// value. The Call runs only after the reply is scripted, so the input is read in this order:
// endpoint values first, then the reply.
constexpr Endpoint kEndpoints[] = {
    [](FuzzedDataProvider& in) -> Call {
      // o is copied into the closure, so &o inside it points at the closure's own copy, which
      // lives as long as the Call does.
      V1DefaultsGetOpts o{Optional(in)};
      return [=](DefaultApiService& api, const HTTPResponse& sent) {
        Check(api.V1DefaultsGet(kCtx, "token", &o), sent);
      };
    },
    [](FuzzedDataProvider& in) -> Call {
      V1EnvironmentsGetOpts o{Optional(in)};
      return [=](DefaultApiService& api, const HTTPResponse& sent) {
        Check(api.V1EnvironmentsGet(kCtx, "token", &o), sent);
      };
    },
    [](FuzzedDataProvider& in) -> Call {
      auto body = Body<V1EnvironmentCreate>(in);
      return [=](DefaultApiService& api, const HTTPResponse& sent) {
        Check(api.V1EnvironmentsPost(kCtx, "token", body, nullptr), sent);
      };
    },
    [](FuzzedDataProvider&) -> Call {
      // Takes nothing from the input; only the reply varies for this endpoint.
      return [=](DefaultApiService& api, const HTTPResponse& sent) {
        Check(api.V1EnvironmentsInitGet(kCtx, "token", nullptr), sent);
      };
    },
    [](FuzzedDataProvider& in) -> Call {
      auto env = Id(in);
      return [=](DefaultApiService& api, const HTTPResponse& sent) {
        Check(api.V1EnvironmentsEnvironmentGet(kCtx, env, "token", nullptr), sent);
      };
    },
    [](FuzzedDataProvider& in) -> Call {
      auto env = Id(in);
      return [=](DefaultApiService& api, const HTTPResponse& sent) {
        Check(api.V1EnvironmentsEnvironmentDelete(kCtx, env, "token", nullptr), sent);
      };
    },
    [](FuzzedDataProvider& in) -> Call {
      auto env = Id(in);
      return [=](DefaultApiService& api, const HTTPResponse& sent) {
        Check(api.V1EnvironmentsEnvironmentTokenPut(kCtx, env, "token", nullptr), sent);
      };
    },
    [](FuzzedDataProvider& in) -> Call {
      // A braced initializer evaluates its elements left to right, so the two Optional calls
      // always consume the input in the same order.
      V1EnvironmentsEnvironmentClustersGetOpts o{Optional(in), Optional(in)};
      auto env = Id(in);
      return [=](DefaultApiService& api, const HTTPResponse& sent) {
        Check(api.V1EnvironmentsEnvironmentClustersGet(kCtx, env, "token", &o), sent);
      };
    },
    [](FuzzedDataProvider& in) -> Call {
      auto env = Id(in);
      auto body = Body<V1ClusterCreate>(in);
      return [=](DefaultApiService& api, const HTTPResponse& sent) {
        Check(api.V1EnvironmentsEnvironmentClustersPost(kCtx, env, "token", body, nullptr), sent);
      };
    },
    [](FuzzedDataProvider& in) -> Call {
      // Read before env, in the same order the method takes its arguments.
      auto cluster = Id(in);
      auto env = Id(in);
      return [=](DefaultApiService& api, const HTTPResponse& sent) {
        Check(api.V1EnvironmentsEnvironmentClustersClusterGet(kCtx, cluster, env, "token", nullptr), sent);
      };
    },
    [](FuzzedDataProvider& in) -> Call {
      auto cluster = Id(in);
      auto env = Id(in);
      auto body = Body<V1ClusterUpdate>(in);
      return [=](DefaultApiService& api, const HTTPResponse& sent) {
        Check(api.V1EnvironmentsEnvironmentClustersClusterPatch(kCtx, cluster, env, "token", body, nullptr),
              sent);
      };
    },
    [](FuzzedDataProvider& in) -> Call {
      auto cluster = Id(in);
      auto env = Id(in);
      return [=](DefaultApiService& api, const HTTPResponse& sent) {
        Check(api.V1EnvironmentsEnvironmentClustersClusterDelete(kCtx, cluster, env, "token", nullptr), sent);
      };
    },
    [](FuzzedDataProvider& in) -> Call {
      auto cluster = Id(in);
      auto env = Id(in);
      auto body = Body<V1RunSql>(in);
      return [=](DefaultApiService& api, const HTTPResponse& sent) {
        Check(api.V1EnvironmentsEnvironmentClustersClusterCommandPost(kCtx, cluster, env, "token", body,
                                                                      nullptr),
              sent);
      };
    },
    [](FuzzedDataProvider& in) -> Call {
      auto cluster = Id(in);
      auto env = Id(in);
      auto command = Id(in);
      return [=](DefaultApiService& api, const HTTPResponse& sent) {
        Check(api.V1EnvironmentsEnvironmentClustersClusterCommandCommandGet(kCtx, cluster, env, command,
                                                                            "token", nullptr),
              sent);
      };
    },
    [](FuzzedDataProvider&) -> Call {
      return [=](DefaultApiService& api, const HTTPResponse& sent) {
        Check(api.V1LicensesGet(kCtx, "token", nullptr), sent);
      };
    },
    [](FuzzedDataProvider& in) -> Call {
      auto body = Body<V1LicenseCreate>(in);
      return [=](DefaultApiService& api, const HTTPResponse& sent) {
        Check(api.V1LicensesPost(kCtx, "token", body, nullptr), sent);
      };
    },
    [](FuzzedDataProvider& in) -> Call {
      auto license = Id(in);
      return [=](DefaultApiService& api, const HTTPResponse& sent) {
        Check(api.V1LicensesLicenseGet(kCtx, license, "token", nullptr), sent);
      };
    },
    [](FuzzedDataProvider& in) -> Call {
      auto license = Id(in);
      return [=](DefaultApiService& api, const HTTPResponse& sent) {
        Check(api.V1LicensesLicenseDelete(kCtx, license, "token", nullptr), sent);
      };
    },
};

// The statuses the endpoints list, a few they do not, and now and then any code at all.
// The facade over the same client: what the commands get back. The stand-in for each
// operation takes its values from the input and checks the facade's own promise: a
// text or record comes with no error, and an error with no text and no record.
using Operation = std::function<void(omx::Client&)>;
using FacadeCall = Operation (*)(FuzzedDataProvider&);

// Success with empty text is allowed; only a failure that still carries text is rejected.
void CheckText(const TextResult& r) {
  if (r.second && !r.first.empty()) Fail("a failed operation also gave text");
}
template <class T>
void CheckRecord(const RecordResult<T>& r) {
  if (r.second && r.first) Fail("a failed operation also gave a record");
  if (!r.second && !r.first) Fail("a successful operation gave no record");
}

// The facade counterpart of kEndpoints: each entry takes its values now and returns an Operation
// that checks the facade's result once the reply is set.
constexpr FacadeCall kFacadeCalls[] = {
    [](FuzzedDataProvider& in) -> Operation {
      auto env = Id(in);
      auto body = Body<V1ClusterCreate>(in);
      return [=](omx::Client& c) {
        // Every cluster setting comes from a generated V1ClusterCreate, except the environment,
        // which comes from Id like the others.
        CheckText(c.CreateCluster(
            kCtx, body.Name, body.NodeCount, body.StorageSize, body.AwsInstanceType, body.VerticaVersion,
            body.UseAwsSpotInstances, body.EnableBackups, body.AwsVpcId, body.AwsSubnetId, body.AwsRegion,
            body.EnableEonMode, env, body.DatabaseName, body.DatabaseMasterPassword, body.LicenseId,
            body.ProtectedDelete, body.SourceDatabaseConfig, body.AdditionalConfiguration));
      };
    },
    [](FuzzedDataProvider& in) -> Operation {
      auto name = Id(in);
      auto arn = Id(in);
      return [=](omx::Client& c) { CheckText(c.CreateEnvironment(kCtx, name, arn)); };
    },
    [](FuzzedDataProvider& in) -> Operation {
      auto name = Id(in);
      auto content = Id(in);
      return [=](omx::Client& c) { CheckText(c.CreateLicense(kCtx, name, content)); };
    },
    [](FuzzedDataProvider&) -> Operation { return [](omx::Client& c) { CheckRecord(c.Defaults(kCtx)); }; },
    [](FuzzedDataProvider& in) -> Operation {
      auto cluster = Id(in);
      auto env = Id(in);
      return [=](omx::Client& c) { CheckText(c.DeleteCluster(kCtx, cluster, env)); };
    },
    [](FuzzedDataProvider& in) -> Operation {
      auto env = Id(in);
      return [=](omx::Client& c) { CheckText(c.DeleteEnvironment(kCtx, env)); };
    },
    [](FuzzedDataProvider& in) -> Operation {
      auto license = Id(in);
      return [=](omx::Client& c) { CheckText(c.DeleteLicense(kCtx, license)); };
    },
    [](FuzzedDataProvider& in) -> Operation {
      auto env = Id(in);
      auto cluster = Id(in);
      return [=](omx::Client& c) { CheckText(c.DescribeCluster(kCtx, env, cluster)); };
    },
    [](FuzzedDataProvider& in) -> Operation {
      auto env = Id(in);
      // Both values of the flag are reached, so both ways of listing clusters see the scripted
      // reply.
      const bool active = in.ConsumeBool();
      return [=](omx::Client& c) { CheckText(c.DescribeClusters(kCtx, env, active)); };
    },
    [](FuzzedDataProvider& in) -> Operation {
      auto env = Id(in);
      return [=](omx::Client& c) { CheckText(c.DescribeEnvironment(kCtx, env)); };
    },
    [](FuzzedDataProvider&) -> Operation {
      return [](omx::Client& c) { CheckText(c.DescribeEnvironments(kCtx)); };
    },
    [](FuzzedDataProvider& in) -> Operation {
      auto license = Id(in);
      return [=](omx::Client& c) { CheckText(c.DescribeLicense(kCtx, license)); };
    },
    [](FuzzedDataProvider&) -> Operation {
      return [](omx::Client& c) { CheckText(c.DescribeLicenses(kCtx)); };
    },
    [](FuzzedDataProvider&) -> Operation {
      return [](omx::Client& c) {
        // Neither text may be filled in when err is set; a success with empty texts is allowed.
        const InitResult r = c.InitEnvironment(kCtx);
        if (r.err && (!r.InstructionsUrl.empty() || !r.Template.empty()))
          Fail("a failed init also gave texts");
      };
    },
    [](FuzzedDataProvider& in) -> Operation {
      auto env = Id(in);
      return [=](omx::Client& c) { CheckText(c.ResetEnvironmentToken(kCtx, env)); };
    },
    [](FuzzedDataProvider& in) -> Operation {
      auto env = Id(in);
      auto cluster = Id(in);
      auto body = Body<V1RunSql>(in);
      return [=](omx::Client& c) { CheckRecord(c.RunClusterCommand(kCtx, env, cluster, body)); };
    },
    [](FuzzedDataProvider& in) -> Operation {
      auto env = Id(in);
      auto cluster = Id(in);
      auto command = Id(in);
      return [=](omx::Client& c) { CheckRecord(c.RunClusterCommandStatus(kCtx, env, cluster, command)); };
    },
    [](FuzzedDataProvider& in) -> Operation {
      auto cluster = Id(in);
      auto env = Id(in);
      // Any 32-bit value, including zero and negatives, reaches the facade unchanged.
      const std::int32_t nodes = in.ConsumeIntegral<std::int32_t>();
      const bool protect = in.ConsumeBool();
      return [=](omx::Client& c) { CheckText(c.UpdateCluster(kCtx, cluster, env, nodes, protect)); };
    },
};

// The statuses the endpoints list, a few they do not, and now and then any code at all.
constexpr int kStatuses[] = {200, 201, 202, 204, 299, 300, 302, 400, 401, 403, 404, 409, 418, 500, 503};

}  // namespace

// Builds a client around the scripted transport, picks one call, scripts the reply from the rest
// of the input, then runs the call once.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);

  // Also captured by the endpoint Call, so the reply it reads as sent stays alive until the call
  // has run.
  auto transport = std::make_shared<ScriptedTransport>();
  auto cfg = NewConfiguration();
  cfg->HTTPClient = transport;
  // Consumed before the base path, so the same leading byte always chooses the path through the
  // code.
  const bool throughFacade = in.ConsumeBool();
  // The fixed URL is never contacted, since the scripted transport answers every request; a random
  // base path tests only how the client builds requests.
  cfg->BasePath = in.ConsumeBool() ? in.ConsumeRandomLengthString(64) : "https://api.example.test";

  std::function<void()> call;
  if (throughFacade) {
    // The facade is built over the same configuration, so its calls reach the scripted transport
    // too.
    std::shared_ptr<omx::Client> facade = omx::NewClient(cfg, "token", false);
    // Picks an operation and lets it consume its own values now, before SetClientID and the reply
    // take their share of the input.
    Operation op = kFacadeCalls[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kFacadeCalls) - 1)](in);
    // Half the inputs also set a client ID of up to 16 bytes, so both kinds of request reach the
    // transport.
    if (in.ConsumeBool()) facade->SetClientID(in.ConsumeRandomLengthString(16));
    call = [facade, op] { op(*facade); };
  } else {
    std::shared_ptr<APIClient> client = NewAPIClient(cfg);
    Call endpoint = kEndpoints[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kEndpoints) - 1)](in);
    // transport->reply is read when the Call runs, after the reply below has been filled in, not
    // when the closure is made.
    call = [client, endpoint, transport] { endpoint(*client->DefaultApi, transport->reply); };
  }

  // Filled only after the call was chosen, since the call's own values were consumed first.
  HTTPResponse& reply = transport->reply;
  // Half the time a code from kStatuses, otherwise any code from 100 to 999; for example 999
  // exercises a status the endpoints cannot know.
  reply.StatusCode = in.ConsumeBool()
                         ? kStatuses[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kStatuses) - 1)]
                         : in.ConsumeIntegralInRange(100, 999);
  reply.Status = std::to_string(reply.StatusCode) + " " + StatusText(reply.StatusCode);
  reply.Proto = "HTTP/1.1";
  // Content-Type is present only half the time and may be any string of up to 256 bytes, so
  // decoding cannot rely on it.
  if (in.ConsumeBool()) HeaderAdd(reply.Header, "Content-Type", in.ConsumeRandomLengthString(256));
  // The rest of the input becomes the body, possibly empty, so the body is always the tail of the
  // input.
  reply.Body = in.ConsumeRemainingBytesAsString();
  call();
  return 0;
}
