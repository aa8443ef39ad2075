#pragma once

#include <string_view>
#include <tuple>

// How a wire record maps to JSON. Each record specialises RecordFields once; the JSON
// writer, the JSON reader and the XML reader all walk that one table, so member
// order, keys and omit marks cannot drift apart between them.
namespace omx {

// One member of a record's JSON form: its key, the field that holds it, and whether it
// is left out of written JSON when its value is empty.
template <class Record, class Member>
struct Field {
  std::string_view key;
  Member Record::*member;
  bool omitEmpty;
};

inline constexpr bool kOmitEmpty = true;

template <class Record, class Member>
constexpr Field<Record, Member> JSONField(std::string_view key, Member Record::*member,
                                          bool omitEmpty = false) {
  return {key, member, omitEmpty};
}

// Specialised by every wire record with `name` (the record's name, used in error
// messages) and `fields` (a tuple of Field in declaration order, which is also the
// order of members in written JSON).
template <class Record>
struct RecordFields;

template <class T>
concept WireRecord = requires {
  RecordFields<T>::name;
  RecordFields<T>::fields;
};

}  // namespace omx
