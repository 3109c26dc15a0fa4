// The cache of recent answers: least recently used answers leave first, its size is bounded in
// bytes, and a picture from it is the very answer that drawing gives, whatever the request's
// spelling; refusals and validations are never kept.
#include "answer_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace chartd {
namespace {

HttpAnswer Picture(size_t bytes) {
  return HttpAnswer{200, "image/png", std::string(bytes, 'p'), Caching::kImmutable, {}, "\"t\""};
}

TEST(AnswerCache, LeastRecentlyUsedLeaveFirstWithinTheBytes) {
  AnswerCache probe(1 << 20);
  probe.Keep("0", Picture(100));
  const size_t each = probe.figures().bytes;  // one answer with its key and bookkeeping
  // Room for eight such answers, not nine.
  AnswerCache cache(8 * each);
  for (const char* key : {"0", "1", "2", "3", "4", "5", "6", "7"}) cache.Keep(key, Picture(100));
  EXPECT_EQ(cache.figures().entries, 8u);
  ASSERT_NE(cache.Find("0"), nullptr);  // "0" is now the most recent; "1" the oldest
  cache.Keep("8", Picture(100));
  EXPECT_EQ(cache.Find("1"), nullptr);
  for (const char* key : {"0", "2", "8"}) EXPECT_NE(cache.Find(key), nullptr) << key;
  const AnswerCache::Figures figures = cache.figures();
  EXPECT_EQ(figures.entries, 8u);
  EXPECT_LE(figures.bytes, figures.capacity_bytes);
  EXPECT_EQ(figures.hits, 4u);
  EXPECT_EQ(figures.misses, 1u);

  // An answer larger than an eighth of the cache is not kept and drops nothing.
  cache.Keep("9", Picture(101));
  EXPECT_FALSE(cache.Holds("9"));
  EXPECT_EQ(cache.figures().entries, 8u);
  // Keeping a key again leaves the first answer in place.
  cache.Keep("0", Picture(10));
  EXPECT_EQ(cache.Find("0")->body.size(), 100u);
}

TEST(AnswerCache, RepeatsAreTheDrawnAnswerWhateverTheSpelling) {
  AnswerCache cache(1 << 20);
  const HttpAnswer drawn = AnswerChart("cht=qr&chs=150x150&chld=L%7C2&chl=Hello%20world");
  ASSERT_EQ(drawn.status, 200);
  const HttpAnswer first =
      AnswerChart("cht=qr&chs=150x150&chld=L%7C2&chl=Hello%20world", {}, {}, &cache);
  const HttpAnswer again =
      AnswerChart("chl=Hello+world&chld=L|2&chof=.png&chs=150x150&cht=qr", {}, {}, &cache);
  for (const HttpAnswer* answer : {&first, &again}) {
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, drawn.body);
    EXPECT_EQ(answer->etag, drawn.etag);
    EXPECT_EQ(answer->content_type, drawn.content_type);
  }
  EXPECT_EQ(cache.figures().hits, 1u);
  EXPECT_EQ(cache.figures().misses, 1u);

  // Revalidations of a kept picture get 304, by its tag or by "*".
  for (const std::string& tags : {drawn.etag, std::string("*"), "W/" + drawn.etag}) {
    const HttpAnswer revalidated =
        AnswerChart("cht=qr&chs=150x150&chld=L%7C2&chl=Hello%20world", {}, tags, &cache);
    EXPECT_EQ(revalidated.status, 304) << tags;
    EXPECT_TRUE(revalidated.body.empty());
    EXPECT_EQ(revalidated.etag, drawn.etag);
  }

  // Refusals and validations are answered as before and kept nowhere.
  const char* not_kept[] = {"cht=qr&chs=5x5&chl=a", "cht=qr&chs=150x150&chl=a&chof=validate",
                            "cht=qr&chs=150x150&chld=X&chl=a"};
  for (const char* query : not_kept) {
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(AnswerChart(query, {}, {}, &cache).body, AnswerChart(query).body) << query;
    }
  }
  EXPECT_EQ(cache.figures().entries, 1u);
}

}  // namespace
}  // namespace chartd
