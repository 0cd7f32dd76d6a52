/*
 * Writes one block and, if its commit was sent and the line is not cut, reads it back and looks
 * for the first differing byte. A read-back that is not whole leaves firstDifference empty, so an
 * empty value alone does not mean a match. The same search picks the position for the user's
 * message.
 */
#include "session/verified_write.h"

#include <QCoreApplication>

namespace velmora {

QCoro::Task<CheckedWrite> WriteAndCheck(Link& link, SessionUi& ui, BlockRecord block,
                                        const bool* halt, std::function<void()> committing) {
    CheckedWrite out;
    out.write = co_await WriteBlock(link, ui, block, halt, std::move(committing));
    if (!out.write.commitSent || link.Cut()) {
        co_return out;
    }
    out.readBack = co_await ReadBlock(link, ui, block.Number);
    if (out.readBack.whole) {
        out.firstDifference = FirstDifference(block.Data, out.readBack.block.Data);
    }
    co_return out;
}

std::optional<qsizetype> FirstDifference(const ByteString& written, const ByteString& read) {
    const qsizetype common = qMin(written.size(), read.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (written.at(i) != read.at(i)) {
            return i;
        }
    }
    // Equal up to the end of the shorter one: 16 bytes written and 12 read give 12, an index that
    // only the longer one has.
    if (written.size() != read.size()) {
        return common;
    }
    return std::nullopt;
}

QString DifferenceText(const BlockRecord& written, const ByteString& read) {
    const std::optional<qsizetype> at = FirstDifference(written.Data, read);
    if (!at) {
        return {};
    }
    // Here one side has no byte at this position to quote, so the sizes are told instead.
    if (*at >= written.Data.size() || *at >= read.size()) {
        return QCoreApplication::translate(
                   "Session",
                   "Block %1 read back: the phone holds %2 bytes, where %3 were written.")
            .arg(written.Number)
            .arg(read.size())
            .arg(written.Data.size());
    }
    return QCoreApplication::translate(
               "Session",
               "Block %1 read back: the phone holds 0x%2 at byte %3, where 0x%4 was written.")
        .arg(written.Number)
        .arg(HexBytes(read.mid(*at, 1)))
        .arg(*at)
        .arg(HexBytes(written.Data.mid(*at, 1)));
}

}  // namespace velmora
