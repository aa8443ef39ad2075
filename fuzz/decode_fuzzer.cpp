// Replies with any status, content type and body through the REST client's endpoint
// methods: the transport is replaced by one that hands back the fuzz bytes, so every
// decoding path (success records, lists, the free-form deletion result, the service's
// error record) sees them exactly as the network would deliver them. Identifiers and,
// now and then, the base URL come from the input too, as they come from the command line.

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

namespace {

using namespace omx;

// Answers every request with the scripted reply.
class ScriptedTransport : public Transport {
 public:
  HTTPResponse reply;
  HTTPResult Do(const HTTPRequest&) override { return {reply, errors::Error()}; }
};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// What every endpoint owes its caller, whatever came back.
template <class T>
void Check(const ApiResult<T>& r, const HTTPResponse& sent) {
  if (!r.response) {
    // Only a request that could not be built has no response; that is not a decoding matter.
    if (!r.err) Fail("no response and no error");
    return;
  }
  const auto* apiErr = errors::As<GenericOpenAPIError>(r.err);
  if (sent.StatusCode >= 300 && apiErr == nullptr) Fail("a failed status did not give a GenericOpenAPIError");
  if (r.err && apiErr == nullptr) Fail("a decoding failure is not a GenericOpenAPIError");
  if (apiErr != nullptr && apiErr->Body() != sent.Body) Fail("the error does not carry the whole body");
  if (!r.err) fuzzing::CheckJSONRoundTrip(r.result);
}

// Takes the request's own values from the input and gives the call to make once the
// reply is scripted.
using Call = std::function<void(DefaultApiService&, const HTTPResponse&)>;
using Endpoint = Call (*)(FuzzedDataProvider&);

const context::Context kCtx = context::Background();

std::string Id(FuzzedDataProvider& in) { return in.ConsumeRandomLengthString(32); }

std::optional<std::string> Optional(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) return std::nullopt;
  return in.ConsumeRandomLengthString(16);
}

template <class Record>
Record Body(FuzzedDataProvider& in) {
  Record body;
  fuzzing::Generate(in, body, 0);
  return body;
}

constexpr Endpoint kEndpoints[] = {
    [](FuzzedDataProvider& in) -> Call {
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
constexpr int kStatuses[] = {200, 201, 202, 204, 299, 300, 302, 400, 401, 403, 404, 409, 418, 500, 503};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);

  auto transport = std::make_shared<ScriptedTransport>();
  auto cfg = NewConfiguration();
  cfg->HTTPClient = transport;
  cfg->BasePath = in.ConsumeBool() ? in.ConsumeRandomLengthString(64) : "https://api.example.test";
  std::shared_ptr<APIClient> client = NewAPIClient(cfg);

  const Call call = kEndpoints[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kEndpoints) - 1)](in);
  HTTPResponse& reply = transport->reply;
  reply.StatusCode = in.ConsumeBool()
                         ? kStatuses[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kStatuses) - 1)]
                         : in.ConsumeIntegralInRange(100, 999);
  reply.Status = std::to_string(reply.StatusCode) + " " + StatusText(reply.StatusCode);
  reply.Proto = "HTTP/1.1";
  if (in.ConsumeBool()) HeaderAdd(reply.Header, "Content-Type", in.ConsumeRandomLengthString(256));
  reply.Body = in.ConsumeRemainingBytesAsString();
  call(*client->DefaultApi, reply);
  return 0;
}
