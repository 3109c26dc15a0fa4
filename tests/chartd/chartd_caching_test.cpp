// HTTP caching of chartd's pictures: each picture carries a strong ETag derived from what the
// request asks for (not how it is spelled), and If-None-Match with that tag gets 304 without
// a body, while Cache-Control stays immutable.
#include <gtest/gtest.h>

#include "chartd_suite.h"

namespace chartd_test {
namespace {

using ChartdCaching = ChartdSuite;

const char kQuery[] = "cht=qr&chs=150x150&chl=Hello%20world";

TEST_F(ChartdCaching, TheTagFollowsWhatIsAskedNotHowItIsSpelled) {
  const HttpReply first = Chart(kQuery);
  ASSERT_EQ(first.status, 200) << first.error;
  const std::string etag = first.Header("etag");
  ASSERT_GE(etag.size(), 3u);
  EXPECT_EQ(etag.front(), '"');
  EXPECT_EQ(etag.back(), '"');
  EXPECT_EQ(first.Header("cache-control"), "public, max-age=31536000, immutable");
  struct Case {
    const char* query;
    bool same;
  };
  const Case cases[] = {
      {"chl=Hello+world&chs=150x150&cht=qr", true},
      {"cht=qr&chs=150x150&chld=L%7C4&choe=utf-8&chof=.png&chl=Hello%20world", true},
      {"cht=qr&chs=150x150&chl=Hello%20World", false},
      {"cht=qr&chs=151x150&chl=Hello%20world", false},
      {"cht=qr&chs=150x150&chld=M&chl=Hello%20world", false},
      {"cht=qr&chs=150x150&chld=L%7C3&chl=Hello%20world", false},
      {"cht=qr&chs=150x150&chof=svg&chl=Hello%20world", false},
      {"cht=qr&chs=150x150&chof=gif&chl=Hello%20world", false},
      {"cht=qr&chs=150x150&choe=ISO-8859-1&chl=Hello%20world", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const HttpReply reply = Chart(c.query);
    ASSERT_EQ(reply.status, 200) << reply.error;
    EXPECT_EQ(reply.Header("etag") == etag, c.same) << reply.Header("etag");
  }
  // Refusals and validation answers are not pictures: no tag.
  EXPECT_EQ(Chart("cht=qr&chs=5x5&chl=a").Header("etag"), "");
  EXPECT_EQ(Chart("cht=qr&chs=150x150&chof=validate&chl=a").Header("etag"), "");
}

TEST_F(ChartdCaching, IfNoneMatchWithTheTagGets304WithoutABody) {
  const HttpReply first = Chart(kQuery);
  ASSERT_EQ(first.status, 200) << first.error;
  const std::string etag = first.Header("etag");
  struct Case {
    std::string if_none_match;
    std::string method;
    long status;
  };
  const Case cases[] = {
      {etag, "GET", 304},
      {"W/" + etag, "GET", 304},
      {"\"elsewhere\", " + etag, "GET", 304},
      {"*", "GET", 304},
      {etag, "HEAD", 304},
      {"\"elsewhere\"", "GET", 200},
      {etag.substr(0, etag.size() - 2) + "0\"", "GET", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.if_none_match + " " + c.method);
    const HttpReply reply = client_->Get(std::string("/chart?") + kQuery, c.method, "",
                                         {"If-None-Match: " + c.if_none_match});
    ASSERT_EQ(reply.status, c.status) << reply.error;
    EXPECT_EQ(reply.Header("etag"), etag);
    EXPECT_EQ(reply.Header("cache-control"), "public, max-age=31536000, immutable");
    if (c.status == 304) {
      EXPECT_EQ(reply.body, "");
      EXPECT_EQ(reply.Header("content-length"), "");
    } else {
      EXPECT_EQ(reply.body, first.body);
    }
  }
  // The connection goes on after a 304: the next request is served on it.
  const HttpReply after = Chart(kQuery);
  EXPECT_EQ(after.status, 200);
  EXPECT_EQ(after.new_connections, 0);
}

TEST_F(ChartdCaching, ARequestThatCannotBeDrawnIsRefusedWhateverTheTags) {
  // "*" matches any picture, but these requests have none.
  for (const char* query : {"cht=qr&chs=5x5&chl=too%20small", "cht=qr&chs=150x150&chl="}) {
    SCOPED_TRACE(query);
    const HttpReply reply =
        client_->Get(std::string("/chart?") + query, "GET", "", {"If-None-Match: *"});
    EXPECT_EQ(reply.status, 400);
  }
}

}  // namespace
}  // namespace chartd_test
