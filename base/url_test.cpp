#include "base/url.h"

#include "base/service_settings.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(UrlPath, KeepsEachValueInsideItsSegment) {
  EXPECT_EQ(urlPath({"v1", "../a?b#c", "é %2e"}), "/v1/..%2Fa%3Fb%23c/%C3%A9%20%252e");
  for (const char* segment : {"", ".", ".."}) EXPECT_EQ(urlPath({"v1", segment}), std::nullopt);
}

TEST(Query, RoundTrips) {
  const QueryParameters parameters{{"a b", "1+1=2&3"}, {"empty", ""}};
  EXPECT_EQ(withQuery("/x", parameters), "/x?a%20b=1%2B1%3D2%263&empty=");
  EXPECT_EQ(decodeQuery(encodeQuery(parameters)), parameters);
  EXPECT_EQ(queryValue(decodeQuery("a=1&flag&a=x+y=z"), "a"), "x y=z");
}

TEST(IsPermittedUrl, AllowsPlainHttpOnlyToThisMachine) {
  for (const char* url : {"https://example.test/a", "http://localhost:1", "http://127.0.0.1", "http://[::1]:8/x"})
    EXPECT_TRUE(isPermittedUrl(url)) << url;
  for (const char* url : {"", "/auth", "https://", "http://example.test", "http://127.0.0.1.example.test",
                          "http://localhost@example.test", "http://127.0.0.999", "file:///etc/passwd"})
    EXPECT_FALSE(isPermittedUrl(url)) << url;
}

TEST(ServiceUrl, ComesFromTheEnvironment) {
  for (auto [value, url] : {std::pair{" api.example.test/ ", "https://api.example.test"},
                            {"http://127.0.0.1:9/v2//", "http://127.0.0.1:9/v2"},
                            {"", ""}}) {
    const ScopedEnvironment variable("TAVI_API_BASE_URL", value);
    EXPECT_EQ(serviceUrl(ServiceSetting::apiBaseUrl), url);
  }
}

}  // namespace
}  // namespace tavi
