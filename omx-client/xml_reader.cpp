// Reading wire records from XML, for a service that answers with an XML content type.
// The service itself sends JSON, so the mapping is deliberately simple: child elements
// fill the fields whose JSON key they name (without regard to letter case), text is
// converted by the field's type, and repeated elements form lists. pugixml parses
// without recursion and never expands external entities.
#include <pugixml.hpp>

#include <cerrno>
#include <charconv>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "omx-client/codec.h"
#include "omx-client/field_lookup.h"

namespace omx {
namespace {

// Where a field sits, for messages; rendered only when a message needs it.
struct Path {
  const Path* parent;
  std::string_view part;
};

std::string Render(const Path* path) {
  std::vector<std::string_view> parts;
  for (const Path* p = path; p; p = p->parent) parts.push_back(p->part);
  std::string text;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!text.empty()) text += '.';
    text += *it;
  }
  return text;
}

// The element's own character data, CDATA included.
std::string Text(pugi::xml_node node) {
  std::string text;
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
  }
  return text;
}

std::string_view Trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Keeps the first conversion failure; reading goes on so that the other fields fill.
class Reader {
 public:
  void Fail(const Path* path, std::string_view type) {
    if (err_) return;
    err_ = errors::New("xml: cannot read the text of " +
                       (path ? "field " + Render(path) : std::string("value")) + " as " + std::string(type));
  }
  errors::Error Result() const { return err_; }

 private:
  errors::Error err_;
};

void Read(Reader& r, pugi::xml_node node, std::string& out, const Path* path);
void Read(Reader& r, pugi::xml_node node, std::int32_t& out, const Path* path);
void Read(Reader& r, pugi::xml_node node, bool& out, const Path* path);
template <class T>
void Read(Reader& r, pugi::xml_node node, std::optional<std::vector<T>>& out, const Path* path);
template <WireRecord R>
void Read(Reader& r, pugi::xml_node node, R& out, const Path* path);

void Read(Reader&, pugi::xml_node node, std::string& out, const Path*) { out = Text(node); }

void Read(Reader& r, pugi::xml_node node, std::int32_t& out, const Path* path) {
  const std::string text = Text(node);
  std::string_view digits = Trim(text);
  if (digits.empty()) {
    out = 0;
    return;
  }
  if (digits.front() == '+') digits.remove_prefix(1);
  std::int32_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || digits.front() == '+') {
    return r.Fail(path, "int32");
  }
  out = value;
}

void Read(Reader& r, pugi::xml_node node, bool& out, const Path* path) {
  const std::string text = Text(node);
  const std::string_view word = Trim(text);
  if (word.empty()) {
    out = false;
  } else if (word == "1" || word == "t" || word == "T" || word == "true" || word == "TRUE" ||
             word == "True") {
    out = true;
  } else if (word == "0" || word == "f" || word == "F" || word == "false" || word == "FALSE" ||
             word == "False") {
    out = false;
  } else {
    r.Fail(path, "bool");
  }
}

// A list field: each element that names the field adds one entry.
template <class T>
void Append(Reader& r, pugi::xml_node node, std::optional<std::vector<T>>& out, const Path* path) {
  if (!out) out.emplace();
  out->emplace_back();
  Read(r, node, out->back(), path);
}

// A whole list (the document root): its child elements are the entries.
template <class T>
void Read(Reader& r, pugi::xml_node node, std::optional<std::vector<T>>& out, const Path* path) {
  out.emplace();
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element) Append(r, child, out, path);
  }
}

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::optional<std::vector<T>>> : std::true_type {};

template <WireRecord R>
void Read(Reader& r, pugi::xml_node node, R& out, const Path* path) {
  const Path self{nullptr, RecordFields<R>::name};
  const Path* base = path ? path : &self;
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    VisitFieldByKey<R>(child.name(), [&](const auto& field) {
      const Path here{base, field.key};
      auto& target = out.*(field.member);
      if constexpr (IsList<std::remove_reference_t<decltype(target)>>::value) {
        Append(r, child, target, &here);
      } else {
        Read(r, child, target, &here);
      }
    });
  }
}

// The deletion result: each child element becomes a member holding its text.
void Read(Reader&, pugi::xml_node node, FreeFormObject& out, const Path*) {
  if (!out) out.emplace();
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    JSONValue value;
    value.kind = JSONValue::Kind::String;
    value.string = Text(child);
    (*out)[child.name()] = std::move(value);
  }
}

}  // namespace

template <class T>
errors::Error UnmarshalXML(std::string_view data, T& out) {
  try {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(data.data(), data.size());
    if (!parsed) return errors::New(parsed.description());
    Reader reader;
    Read(reader, doc.document_element(), out, nullptr);
    return reader.Result();
  } catch (const std::bad_alloc&) {
    return errors::New("xml: out of memory while reading the document");
  }
}

#define OMX_DEFINE_XML_READER(T) template errors::Error UnmarshalXML<T>(std::string_view, T&);
OMX_CODEC_TYPES(OMX_DEFINE_XML_READER)
#undef OMX_DEFINE_XML_READER

}  // namespace omx
