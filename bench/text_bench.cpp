// FindText as the lookup calls it (ignoring case, stepping by characters) over a decoded page of
// 8 MiB that does not hold the needle, beside glibc's memmem looking for the same bytes in the
// same page. Arguments: the page's kind (0 a profile page, 1 the service's filler) and the
// needle: one of the lookup's markers, or (5) a text made of bytes the filler is full of.
#include <benchmark/benchmark.h>
#include <string.h>

#include <string>

#include "encoding/codepage.h"
#include "pages.h"
#include "text/text.h"

namespace pelmora {
namespace {

constexpr std::size_t kPageSize = std::size_t{8} << 20;

Text Needle(std::int64_t which) {
  switch (which) {
    case 0:
      return GbkLiteral("其中基础分");
    case 1:
      return GbkLiteral(" 胜率加成分");
    case 2:
      return GbkLiteral("被赞 ");
    case 3:
      return "<span id=\"rank_";
    case 4:
      return GbkLiteral("<td>5v5组队</td> \r\n             <td>\r\n             \t");
    default:
      // Not a marker: every byte of it stands in each line of the filler.
      return GbkLiteral("第二页 第一页");
  }
}

const Text& Page(std::int64_t kind) {
  static const Text kProfile = Utf8ToGbk(bench::ProfilePage(kPageSize));
  static const Text kFiller = Utf8ToGbk(bench::FillerPage(kPageSize));
  return kind == 0 ? kProfile : kFiller;
}

bool Prepare(benchmark::State& state, const Text& page, const Text& needle) {
  if (memmem(page.data(), page.size(), needle.data(), needle.size()) != nullptr) {
    state.SkipWithError("the page holds the needle");
    return false;
  }
  state.SetLabel(GbkToUtf8(needle).substr(0, 24));
  return true;
}

void BM_FindText(benchmark::State& state) {
  const Text& page = Page(state.range(0));
  const Text needle = Needle(state.range(1));
  if (!Prepare(state, page, needle)) return;
  for (auto _ : state) benchmark::DoNotOptimize(FindText(page, needle, 1, true));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

void BM_Memmem(benchmark::State& state) {
  const Text& page = Page(state.range(0));
  const Text needle = Needle(state.range(1));
  if (!Prepare(state, page, needle)) return;
  for (auto _ : state) {
    benchmark::DoNotOptimize(memmem(page.data(), page.size(), needle.data(), needle.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

// Each FindText beside its memmem, so the two meet the machine in the same state.
void Pairs(benchmark::internal::Benchmark* b) {
  for (std::int64_t kind : {1, 0}) {
    // The profile page holds the base-score marker.
    for (std::int64_t needle = kind == 0 ? 1 : 0; needle < 6; ++needle) b->Args({kind, needle});
  }
}
BENCHMARK(BM_FindText)->Apply(Pairs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memmem)->Apply(Pairs)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pelmora
