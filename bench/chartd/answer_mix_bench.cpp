// The floor of chartd's varied mix: the same requests that mix.lua sends (the program's query for
// texts of mix-texts.txt, each with a number never asked before, half PNG and half SVG), answered
// in process by AnswerChart (reading the query, encoding the symbol, drawing the picture) with
// no cache, no HTTP and no TLS. Its items per second are per CPU-second.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/percent_coding.h"
#include "chartd/http_answer.h"

namespace {

// The texts, one per line, "\n" in a line standing for a line break.
std::vector<std::string> MixTexts() {
  std::vector<std::string> texts;
  std::ifstream file(CHARTD_MIX_TEXTS);
  for (std::string line; std::getline(file, line);) {
    std::string text;
    for (size_t i = 0; i < line.size(); ++i) {
      const bool escape = line.compare(i, 2, "\\n") == 0;
      text.push_back(escape ? '\n' : line[i]);
      i += escape ? 1 : 0;
    }
    texts.push_back(text);
  }
  return texts;
}

void BM_AnswerChartVariedMix(benchmark::State& state) {
  const std::vector<std::string> texts = MixTexts();
  if (texts.empty()) {
    state.SkipWithError("no texts in " CHARTD_MIX_TEXTS);
    return;
  }
  size_t counter = 0;
  for (auto _ : state) {
    ++counter;
    std::string text = texts[counter % texts.size()];
    text.append(" ").append(std::to_string(counter));
    std::string query = "cht=qr&chs=150x150&choe=UTF-8&chld=L|2";
    if (counter % 2 == 0) query.append("&chof=svg");
    query.append("&chl=").append(base::PercentEncode(text));
    const chartd::HttpAnswer answer = chartd::AnswerChart(query);
    if (answer.status != 200) state.SkipWithError(answer.body.c_str());
    benchmark::DoNotOptimize(answer.body.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnswerChartVariedMix);

}  // namespace

BENCHMARK_MAIN();
