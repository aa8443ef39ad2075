#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "omx-client/models.h"
#include "pkg/errors/errors.h"

// Reading and writing the wire records. Each function is defined for every wire
// record, for absent-or-present lists of the listed records (OMX_CODEC_TYPES), and for
// the free-form deletion result; other types fail to link.
namespace omx {

// Compact JSON with no whitespace between tokens and no trailing newline. Strings are
// escaped for safe embedding in HTML (<, >, & as \u003c, \u003e, \u0026), U+2028 and
// U+2029 are escaped, and each byte that is not valid UTF-8 becomes \ufffd.
template <class T>
std::string MarshalJSON(const T& value);

// The same JSON laid out with four spaces per nesting level and ": " after keys; empty
// objects and arrays stay {} and []. No trailing newline.
template <class T>
std::string MarshalIndentJSON(const T& value);

// Reads exactly one JSON value into out. Keys match exactly first, then without regard
// to letter case; unknown members are skipped; null counts as missing. A value of the
// wrong kind fails with a message naming the kind, the record and field, and the
// expected type, while the other members are still read. Top-level null leaves out as
// it was.
template <class T>
errors::Error UnmarshalJSON(std::string_view data, T& out);

// Reads an XML document into out: child elements fill the fields whose JSON key they
// name (without regard to letter case), repeated elements form lists. For a list the
// root's child elements are its elements.
template <class T>
errors::Error UnmarshalXML(std::string_view data, T& out);

// Every type the four functions are defined for.
#define OMX_CODEC_TYPES(X)                             \
  X(V1EnvironmentCreate)                               \
  X(V1LicenseCreate)                                   \
  X(V1ClusterCreate)                                   \
  X(V1ClusterUpdate)                                   \
  X(V1RunSql)                                          \
  X(V1EnvironmentCreate201)                            \
  X(V1EnvironmentResponse)                             \
  X(V1EnvironmentTokenPut200)                          \
  X(V1InitResponse)                                    \
  X(V1LicenseResponse)                                 \
  X(V1ClusterResponse)                                 \
  X(V1EventResponse)                                   \
  X(EventInfoRelatedToCluster)                         \
  X(SpecificDetailsAboutTheEvent)                      \
  X(V1ExecuteCommandResponse)                          \
  X(V1CheckCommandResponse)                            \
  X(V1DefaultsResponse)                                \
  X(VerticaRelatedAttributes)                          \
  X(V1DefaultsOperation)                               \
  X(AwsRelatedConfigurations)                          \
  X(Error)                                             \
  X(std::optional<std::vector<V1EnvironmentResponse>>) \
  X(std::optional<std::vector<V1LicenseResponse>>)     \
  X(std::optional<std::vector<V1ClusterResponse>>)     \
  X(FreeFormObject)

#define OMX_DECLARE_CODEC(T)                                            \
  extern template std::string MarshalJSON<T>(const T&);                 \
  extern template std::string MarshalIndentJSON<T>(const T&);           \
  extern template errors::Error UnmarshalJSON<T>(std::string_view, T&); \
  extern template errors::Error UnmarshalXML<T>(std::string_view, T&);
OMX_CODEC_TYPES(OMX_DECLARE_CODEC)
#undef OMX_DECLARE_CODEC

}  // namespace omx
