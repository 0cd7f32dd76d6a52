// The frame codec and the reply assembler on their own: what one request costs to build
// and one reply to take in, so that the turnaround figures can be read against them.

#include <benchmark/benchmark.h>

#include "link/frame.h"
#include "link/reply.h"
#include "link/requests.h"

namespace {

using velmora::ByteString;

// The largest chunk a block read asks for, and the largest a write sends.
constexpr int kReadChunk = 30;
constexpr int kWriteChunk = 20;

ByteString Pattern(int n) {
    ByteString s;
    for (int i = 0; i < n; ++i) {
        s.append(static_cast<char>(i * 7 + 3));
    }
    return s;
}

// A good reply to a chunk request of the read: 30 data bytes behind the echo.
ByteString ChunkReply() {
    return velmora::MakeCheckedFrame(ByteString(1, char(0x14)) + Pattern(kReadChunk));
}

void BM_MakeFrameSetContrast(benchmark::State& state) {
    int value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::SetContrastQuery(value));
        value = (value + 1) & 63;
    }
}
BENCHMARK(BM_MakeFrameSetContrast);

void BM_BlockDataQuery(benchmark::State& state) {
    int offset = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::BlockDataQuery(velmora::kContrastBlock, offset, 30));
        offset = (offset + 30) & 0x3FF;
    }
}
BENCHMARK(BM_BlockDataQuery);

void BM_WBlockDataQuery(benchmark::State& state) {
    const ByteString chunk = Pattern(kWriteChunk);
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::WBlockDataQuery(velmora::kContrastBlock, 0, chunk));
    }
}
BENCHMARK(BM_WBlockDataQuery);

void BM_MakeCheckedFrame(benchmark::State& state) {
    const ByteString payload = Pattern(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::MakeCheckedFrame(payload));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MakeCheckedFrame)->Arg(1)->Arg(21)->Arg(254);

void BM_TrailerOk(benchmark::State& state) {
    const ByteString reply = ChunkReply();
    const int length = velmora::ByteAt(reply, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::TrailerOk(reply, length));
    }
}
BENCHMARK(BM_TrailerOk);

// A chunk reply taken in as the line hands it over: in one batch, or a byte at a time.
void BM_AssembleChunkReply(benchmark::State& state) {
    const ByteString reply = ChunkReply();
    const qsizetype batch = state.range(0) == 0 ? reply.size() : state.range(0);
    velmora::Reply r;
    for (auto _ : state) {
        velmora::ClearReply(r);
        for (qsizetype at = 0; at < reply.size(); at += batch) {
            velmora::AssembleReply(r, reply.mid(at, batch));
        }
        benchmark::DoNotOptimize(r.Status);
    }
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(BM_AssembleChunkReply)->Arg(0)->Arg(1);

// The whole judgement of one chunk reply, as the read makes it after the wait.
void BM_JudgeChunkReply(benchmark::State& state) {
    const ByteString reply = ChunkReply();
    velmora::Reply r;
    ByteString data;
    for (auto _ : state) {
        velmora::ClearReply(r);
        velmora::AssembleReply(r, reply);
        const bool good = velmora::TrailerOk(r.Data, r.Length) && r.Cmd == 0x14 &&
                          r.Kind == velmora::kBlockKind &&
                          r.Status != velmora::ReplyStatus::BadCheck;
        if (good) {
            data = r.Data.mid(4, r.Length - 2);
        }
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_JudgeChunkReply);

}  // namespace

BENCHMARK_MAIN();
