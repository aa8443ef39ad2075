// Property: whatever the writer writes, the reader reads back equal. Values come from a
// seeded generator that walks the same field tables as the codecs, so every record and
// every field kind is covered.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "omx-client/codec.h"

namespace omx {
namespace {

// How the generator treats ill-formed UTF-8: never produce it, produce it, or produce
// what reading it yields (one U+FFFD per bad byte). The last two draw the same random
// numbers, so for one seed they give the value written and the value expected back.
enum class Bytes { kValid, kBroken, kReplaced };

class Generator {
 public:
  Generator(unsigned seed, Bytes bytes) : rng_(seed), bytes_(bytes) {}

  void Fill(std::string& s) { FillText(s, bytes_); }
  void FillText(std::string& s, Bytes bytes) {
    static const std::vector<std::string> pieces = {
        "a",      "Z",      "0",      " ",      "\"",         "\\",     "/",       "\n",
        "\r",     "\t",     "\x01",   "\x1f",   "\x7f",       "<",      ">",       "&",
        "\u00e9", "\u20ac", "\u2028", "\u2029", "\U0001F600", "\uFFFD", "\\u0041", std::string(1, '\0')};
    // Each ends complete, so it never joins the next piece into a valid sequence.
    static const std::vector<std::pair<std::string, std::string>> broken = {
        {"\x80", "\uFFFD"},
        {"\xff", "\uFFFD"},
        {"\xe2\x82"
         "z",
         "\uFFFD\uFFFDz"},
        {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"\xc0\xaf", "\uFFFD\uFFFD"},
        {"\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"}};
    s.clear();
    const int n = Pick(0, 12);
    for (int i = 0; i < n; ++i) {
      if (bytes != Bytes::kValid && Pick(0, 5) == 0) {
        const auto& [bad, replaced] = broken[Pick(0, static_cast<int>(broken.size()) - 1)];
        s += bytes == Bytes::kBroken ? bad : replaced;
      } else {
        s += pieces[Pick(0, static_cast<int>(pieces.size()) - 1)];
      }
    }
  }
  void Fill(std::int32_t& v) {
    switch (Pick(0, 3)) {
      case 0:
        v = 0;
        break;
      case 1:
        v = Pick(0, 1) ? INT32_MAX : INT32_MIN;
        break;
      default:
        v = static_cast<std::int32_t>(rng_());
    }
  }
  void Fill(bool& v) { v = Pick(0, 1) == 1; }
  // Lists are absent or hold elements: an omit-marked present-but-empty list is left
  // out when written and so reads back absent, which the idempotence test covers.
  template <class T>
  void Fill(std::optional<std::vector<T>>& list) {
    list.reset();
    if (Pick(0, 2) == 0) return;
    list.emplace(Pick(1, 3));
    for (T& item : *list) Fill(item);
  }
  template <WireRecord R>
  void Fill(R& record) {
    std::apply([&](const auto&... field) { (Fill(record.*(field.member)), ...); }, RecordFields<R>::fields);
  }
  void Fill(FreeFormObject& obj) {
    obj.reset();
    if (Pick(0, 4) == 0) return;
    obj.emplace();
    for (int i = Pick(0, 4); i > 0; --i) {
      std::string key;
      FillText(key, Bytes::kValid);
      Fill((*obj)[key], 3);
    }
  }

 private:
  void Fill(JSONValue& v, int depth) {
    v = JSONValue{};
    switch (Pick(0, depth > 0 ? 5 : 3)) {
      case 0:
        break;
      case 1:
        v.kind = JSONValue::Kind::Bool;
        v.boolean = Pick(0, 1) == 1;
        break;
      case 2:
        v.kind = JSONValue::Kind::Number;
        v.number = std::uniform_real_distribution<double>(-1e25, 1e25)(rng_) / std::pow(10.0, Pick(0, 40));
        break;
      case 3:
        v.kind = JSONValue::Kind::String;
        Fill(v.string);
        break;
      case 4:
        v.kind = JSONValue::Kind::Array;
        v.array.resize(Pick(0, 3));
        for (JSONValue& item : v.array) Fill(item, depth - 1);
        break;
      default: {
        v.kind = JSONValue::Kind::Object;
        std::map<std::string, JSONValue> members;
        for (int i = Pick(0, 3); i > 0; --i) {
          std::string key;
          FillText(key, Bytes::kValid);
          Fill(members[key], depth - 1);
        }
        for (auto& [key, value] : members) v.object.push_back({key, value});
      }
    }
  }

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  std::mt19937 rng_;
  Bytes bytes_;
};

template <class T>
class RoundTrip : public testing::Test {};

using CodecTypes =
    testing::Types<V1EnvironmentCreate, V1LicenseCreate, V1ClusterCreate, V1ClusterUpdate, V1RunSql,
                   V1EnvironmentCreate201, V1EnvironmentResponse, V1EnvironmentTokenPut200, V1InitResponse,
                   V1LicenseResponse, V1ClusterResponse, V1EventResponse, EventInfoRelatedToCluster,
                   SpecificDetailsAboutTheEvent, V1ExecuteCommandResponse, V1CheckCommandResponse,
                   V1DefaultsResponse, VerticaRelatedAttributes, V1DefaultsOperation,
                   AwsRelatedConfigurations, Error, std::optional<std::vector<V1EnvironmentResponse>>,
                   std::optional<std::vector<V1LicenseResponse>>,
                   std::optional<std::vector<V1ClusterResponse>>, FreeFormObject>;
TYPED_TEST_SUITE(RoundTrip, CodecTypes);

constexpr int kSeeds = 150;

TYPED_TEST(RoundTrip, CompactAndIndentedReadBackEqual) {
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    Generator gen(seed, Bytes::kValid);
    TypeParam original{};
    gen.Fill(original);
    for (const std::string& text : {MarshalJSON(original), MarshalIndentJSON(original)}) {
      TypeParam back{};
      errors::Error err = UnmarshalJSON(text, back);
      ASSERT_FALSE(err) << err.Message() << "\n" << text;
      EXPECT_TRUE(back == original) << "seed " << seed << ": " << text << "\nread back as "
                                    << MarshalJSON(back);
    }
  }
}

// Each byte that is not well-formed UTF-8 is written as \ufffd and so reads back as
// U+FFFD; everything else reads back as it was.
TYPED_TEST(RoundTrip, IllFormedBytesReadBackAsReplacementCharacters) {
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    TypeParam original{};
    Generator(seed, Bytes::kBroken).Fill(original);
    TypeParam expected{};
    Generator(seed, Bytes::kReplaced).Fill(expected);
    for (const std::string& text : {MarshalJSON(original), MarshalIndentJSON(original)}) {
      TypeParam back{};
      errors::Error err = UnmarshalJSON(text, back);
      ASSERT_FALSE(err) << err.Message() << "\n" << text;
      EXPECT_TRUE(back == expected) << "seed " << seed << ": " << text << "\nread back as "
                                    << MarshalJSON(back);
    }
  }
}

}  // namespace
}  // namespace omx
