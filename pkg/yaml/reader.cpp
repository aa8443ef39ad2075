#include "pkg/yaml/reader.h"

#include <yaml.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "pkg/text/quote.h"
#include "pkg/yaml/base64.h"
#include "pkg/yaml/resolve.h"

namespace yaml {
namespace {

// Deeper values are never valid settings; the limit keeps recursion (and the
// height that aliases could otherwise stack up) small.
constexpr int kMaxDepth = 64;
// How much of a rejected value a message shows.
constexpr std::size_t kShownLimit = 200;

constexpr char kPrefix[] = "error parsing YAML config: ";
constexpr char kBinaryTag[] = "tag:yaml.org,2002:binary";

struct Node;
using NodePtr = std::shared_ptr<const Node>;

struct Node {
  enum Type { kScalar, kSequence, kMapping };
  Type type = kScalar;
  Scalar scalar;                  // scalars: kind and setting text
  std::string raw;                // scalars: the text as written, without quotes
  std::size_t line = 0;           // 1-based
  int height = 1;                 // levels of nesting, aliases included
  std::vector<NodePtr> children;  // sequence items; mapping key, value, key, value, ...
};

errors::Error Fail(const std::string& message) { return errors::New(kPrefix + message); }

errors::Error FailAt(std::size_t line, const std::string& message) {
  return Fail("yaml: line " + std::to_string(line) + ": " + message);
}

std::string Lower(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

// Feeds libyaml from the stream and remembers enough of what it handed out
// to tell the line of a byte that libyaml rejects.
class Input {
 public:
  explicit Input(std::istream& in) : in_(in) {}

  static int Read(void* data, unsigned char* buffer, size_t size, size_t* size_read) {
    return static_cast<Input*>(data)->ReadInto(reinterpret_cast<char*>(buffer), size, size_read);
  }

  // 1-based line of the byte at offset, while that byte is remembered.
  std::optional<std::size_t> LineAt(std::size_t offset) const {
    std::size_t start = total_ - tail_.size();
    if (offset < start || offset > total_) return std::nullopt;
    std::size_t after = 0;
    for (std::size_t i = offset - start; i < tail_.size(); ++i) after += tail_[i] == '\n';
    return newlines_ - after + 1;
  }

  // Why the stream failed, or empty.
  const std::string& error() const { return error_; }

 private:
  // libyaml keeps at most 16 KiB of raw input unread, so a bad byte is always
  // within the last 64 KiB.
  static constexpr std::size_t kKeep = 64 * 1024;

  int ReadInto(char* buffer, std::size_t size, std::size_t* size_read) {
    std::streamsize n = 0;
    try {
      errno = 0;
      in_.read(buffer, static_cast<std::streamsize>(size));
      n = in_.gcount();
    } catch (const std::exception& e) {  // a stream set to throw
      error_ = errno ? Lower(std::strerror(errno)) : e.what();
      return 0;
    }
    if (n == 0 && in_.bad()) {
      error_ = errno ? Lower(std::strerror(errno)) : "the input stream failed";
      return 0;
    }
    std::string_view got(buffer, static_cast<std::size_t>(n));
    for (char c : got) newlines_ += c == '\n';
    total_ += got.size();
    tail_.append(got);
    if (tail_.size() > 2 * kKeep) tail_.erase(0, tail_.size() - kKeep);
    *size_read = got.size();
    return 1;
  }

  std::istream& in_;
  std::size_t total_ = 0;
  std::size_t newlines_ = 0;
  std::string tail_;
  std::string error_;
};

class Event {
 public:
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() { Clear(); }
  void Clear() {
    if (filled) yaml_event_delete(&e);
    filled = false;
  }
  yaml_event_t e{};
  bool filled = false;
};

const char* Tag(const Node& node) {
  if (node.type == Node::kMapping) return "map";
  if (node.type == Node::kSequence) return "sequence";
  return node.scalar.kind == Kind::kNull ? "<nil>" : "string";
}

// A short flow-style picture of a value for messages. Every step adds at
// least one character, so the limit also bounds the time spent on values
// that aliases make look huge.
void Render(const Node& node, std::string& out) {
  if (out.size() > kShownLimit) return;
  if (node.type == Node::kScalar) {
    out.append(node.raw, 0, kShownLimit + 1);
    return;
  }
  bool map = node.type == Node::kMapping;
  out += map ? '{' : '[';
  for (std::size_t i = 0; i < node.children.size() && out.size() <= kShownLimit; ++i) {
    if (i > 0) out += map && i % 2 == 1 ? ": " : ", ";
    Render(*node.children[i], out);
  }
  out += map ? '}' : ']';
}

std::string Shown(const Node& node) {
  std::string out;
  Render(node, out);
  if (out.size() > kShownLimit) {
    std::size_t cut = kShownLimit;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
    out += "...";
  }
  return out;
}

errors::Error ConvertError(const Node& node) {
  return Fail("couldn't convert " + text::Quote(Shown(node)) + " (type " + Tag(node) + ") to string");
}

// The setting texts of one entry's value.
std::pair<std::vector<std::string>, errors::Error> Texts(const Node& value) {
  auto usable = [](const Node& n) { return n.type == Node::kScalar && n.scalar.kind != Kind::kNull; };
  if (usable(value)) return {{value.scalar.text}, {}};
  if (value.type != Node::kSequence) return {{}, ConvertError(value)};
  std::vector<std::string> texts;
  for (const NodePtr& item : value.children) {
    if (!usable(*item)) return {{}, ConvertError(*item)};
    texts.push_back(item->scalar.text);
  }
  return {std::move(texts), {}};
}

class Loader {
 public:
  explicit Loader(std::istream& in) : input_(in) {
    ok_ = yaml_parser_initialize(&parser_) != 0;
    if (ok_) yaml_parser_set_input(&parser_, &Input::Read, &input_);
  }
  ~Loader() {
    if (ok_) yaml_parser_delete(&parser_);
  }
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  errors::Error Next(Event& ev) {
    ev.Clear();
    if (!ok_) return Fail("yaml: out of memory");
    if (!yaml_parser_parse(&parser_, &ev.e)) return ParserError();
    ev.filled = true;
    return {};
  }

  // The node that starts with first, with everything below it.
  std::pair<NodePtr, errors::Error> Load(const yaml_event_t& first, int depth) {
    std::size_t line = first.start_mark.line + 1;
    switch (first.type) {
      case YAML_ALIAS_EVENT: {
        std::string name = reinterpret_cast<const char*>(first.data.alias.anchor);
        auto it = anchors_.find(name);
        if (it == anchors_.end()) return {nullptr, FailAt(line, "unknown anchor '" + name + "' referenced")};
        return {it->second, {}};
      }
      case YAML_SCALAR_EVENT:
        return LoadScalar(first, line);
      case YAML_SEQUENCE_START_EVENT:
      case YAML_MAPPING_START_EVENT:
        return LoadCollection(first, depth, line);
      default:
        return {nullptr, FailAt(line, "unexpected event")};
    }
  }

 private:
  std::pair<NodePtr, errors::Error> LoadScalar(const yaml_event_t& ev, std::size_t line) {
    auto node = std::make_shared<Node>();
    node->line = line;
    node->raw.assign(reinterpret_cast<const char*>(ev.data.scalar.value), ev.data.scalar.length);
    const char* tag = reinterpret_cast<const char*>(ev.data.scalar.tag);
    bool plain = ev.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
    if (errors::Error err = TypeScalar(*node, tag, plain)) return {nullptr, err};
    Remember(ev.data.scalar.anchor, node);
    return {node, {}};
  }

  // Types a scalar by its explicit tag, or by the plain rules when it has none.
  errors::Error TypeScalar(Node& node, const char* tag, bool plain) {
    std::string t = tag ? tag : "";
    if (t.empty()) {
      node.scalar = plain ? ResolvePlain(node.raw) : Scalar{Kind::kText, node.raw};
      return {};
    }
    if (t == kBinaryTag) {
      std::optional<std::string> bytes = Base64Decode(node.raw);
      if (!bytes) return FailAt(node.line, "!!binary value is not valid base64");
      node.scalar = {Kind::kText, *bytes};
      return {};
    }
    std::optional<Kind> want;
    if (t == YAML_BOOL_TAG) want = Kind::kBool;
    if (t == YAML_INT_TAG) want = Kind::kInt;
    if (t == YAML_FLOAT_TAG) want = Kind::kFloat;
    if (t == YAML_NULL_TAG) want = Kind::kNull;
    if (!want) {
      // !!str, !!timestamp, "!" and tags of the file's own keep the text.
      node.scalar = {Kind::kText, node.raw};
      return {};
    }
    node.scalar = ResolvePlain(node.raw);
    if (*want == Kind::kFloat && node.scalar.kind == Kind::kInt) {
      node.scalar = {Kind::kFloat, FormatFloat(ParseDecimal(node.scalar.text))};
    }
    if (node.scalar.kind != *want) {
      return FailAt(node.line,
                    "cannot read " + text::Quote(Shown(node)) + " as !!" + t.substr(t.rfind(':') + 1));
    }
    return {};
  }

  std::pair<NodePtr, errors::Error> LoadCollection(const yaml_event_t& start, int depth, std::size_t line) {
    if (depth > kMaxDepth) {
      return {nullptr, FailAt(line, "values nested deeper than " + std::to_string(kMaxDepth) + " levels")};
    }
    bool map = start.type == YAML_MAPPING_START_EVENT;
    auto node = std::make_shared<Node>();
    node->type = map ? Node::kMapping : Node::kSequence;
    node->line = line;
    yaml_event_type_t end = map ? YAML_MAPPING_END_EVENT : YAML_SEQUENCE_END_EVENT;
    for (;;) {
      Event child;
      if (errors::Error err = Next(child)) return {nullptr, err};
      if (child.e.type == end) break;
      auto [item, err] = Load(child.e, depth + 1);
      if (err) return {nullptr, err};
      node->height = std::max(node->height, item->height + 1);
      if (node->height > kMaxDepth) {
        return {nullptr, FailAt(line, "values nested deeper than " + std::to_string(kMaxDepth) + " levels")};
      }
      node->children.push_back(std::move(item));
    }
    Remember(map ? start.data.mapping_start.anchor : start.data.sequence_start.anchor, node);
    return {node, {}};
  }

  // An anchor names its node only once the node is complete, so a node can
  // never contain itself.
  void Remember(const yaml_char_t* anchor, NodePtr node) {
    if (anchor) anchors_[reinterpret_cast<const char*>(anchor)] = std::move(node);
  }

  errors::Error ParserError() const {
    const yaml_parser_t& p = parser_;
    std::string problem = p.problem ? p.problem : "unknown problem";
    switch (p.error) {
      case YAML_MEMORY_ERROR:
        return Fail("yaml: out of memory");
      case YAML_READER_ERROR: {
        if (!input_.error().empty()) return Fail("yaml: read error: " + input_.error());
        if (p.problem_value != -1) {
          char buf[16];
          std::snprintf(buf, sizeof buf, " (0x%02X)", static_cast<unsigned>(p.problem_value));
          problem += buf;
        }
        std::optional<std::size_t> line = input_.LineAt(p.problem_offset);
        if (!line) return Fail("yaml: " + problem);
        return FailAt(*line, problem);
      }
      default: {
        std::string message = problem;
        if (p.context)
          message +=
              std::string(" (") + p.context + " at line " + std::to_string(p.context_mark.line + 1) + ")";
        return FailAt(p.problem_mark.line + 1, message);
      }
    }
  }

  yaml_parser_t parser_{};
  bool ok_ = false;
  Input input_;
  std::map<std::string, NodePtr> anchors_;
};

}  // namespace

errors::Error ParseEntries(std::istream& in, const SetFunc& set) {
  Loader loader(in);
  Event ev;
  if (errors::Error err = loader.Next(ev)) return err;  // stream start
  if (errors::Error err = loader.Next(ev)) return err;
  if (ev.e.type == YAML_STREAM_END_EVENT) return {};    // no document at all
  if (errors::Error err = loader.Next(ev)) return err;  // the document's top node
  auto [root, err] = loader.Load(ev.e, 1);
  if (err) return err;
  // Later documents are never looked at.

  if (root->type == Node::kScalar && root->scalar.kind == Kind::kNull) return {};
  if (root->type != Node::kMapping) {
    return FailAt(root->line, std::string("the top level is a ") +
                                  (root->type == Node::kSequence ? "sequence" : "scalar") +
                                  ", not a mapping");
  }
  // Every key must be usable before any setting changes.
  const std::vector<NodePtr>& kids = root->children;
  for (std::size_t i = 0; i < kids.size(); i += 2) {
    if (kids[i]->type != Node::kScalar)
      return FailAt(kids[i]->line, "a key must be a scalar, not a " + std::string(Tag(*kids[i])));
  }
  for (std::size_t i = 0; i + 1 < kids.size(); i += 2) {
    const Node& key = *kids[i];
    std::string name = key.scalar.kind == Kind::kText ? key.scalar.text : key.raw;
    auto [texts, terr] = Texts(*kids[i + 1]);
    if (terr) return terr;
    for (const std::string& text : texts) {
      if (errors::Error serr = set(name, text)) return serr;
    }
  }
  return {};
}

}  // namespace yaml
