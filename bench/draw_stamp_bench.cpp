// How long one press spends painting: DrawStamp repainting an existing picture with all
// three texts, as every press after the first does.
#include <benchmark/benchmark.h>

#include "system/cp932.h"
#include "stamp/draw_stamp.h"

namespace {

void BM_DrawStampRepaint(benchmark::State& state) {
    const marupo::StampInputs inputs{marupo::ToAnsi("○○支部"), marupo::ToAnsi("見本花子"),
                                     marupo::EncodeDate(2024, 5, 1),
                                     static_cast<int>(state.range(0))};
    const marupo::AnsiString separator("/");
    std::unique_ptr<marupo::TBitmap> picture;
    marupo::DrawStamp(picture, {}, inputs, separator);
    for (auto _ : state) {
        marupo::DrawStamp(picture, {}, inputs, separator);
        benchmark::DoNotOptimize(picture.get());
    }
}
BENCHMARK(BM_DrawStampRepaint)->Arg(16)->Arg(10)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
