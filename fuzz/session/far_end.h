#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <deque>

#include "link/bytes.h"
#include "support/fake_com.h"

namespace velmora::fuzz {

// The far end: answers each request as the input says.
class FarEnd {
public:
    FarEnd(FuzzedDataProvider& in, velmora::test::FakeCom& com);

    // Kinds of answer; 0, what an exhausted input gives, is the correct one.
    enum Mode { Correct, Silent, Noise, Cut, Changed, Busy, EndOfRead, Late, kModes };

    // Answers req; returns the user's action to take during the coming wait (0: none).
    int Answer(const ByteString& req);

    // A wait has started its timer: the next of the later batches goes on the line.
    void WaitStarted();

private:
    void Send(const ByteString& bytes);

    // What a phone in good order answers, as far as the program can tell.
    ByteString CorrectAnswer(const ByteString& req) const;

    // A write's steps as the phone takes them: the announcement makes room for the block,
    // each chunk fills its part, and a commit the phone acts on stores the block, once every
    // byte of it has come. A commit it does not hear (silent, or answered with noise or
    // "nothing more") stores nothing.
    void TakeWrite(const ByteString& req, Mode mode);

    FuzzedDataProvider& m_in;
    velmora::test::FakeCom& m_com;
    ByteString m_block;
    std::uint8_t m_attr = 0;
    std::deque<ByteString> m_later;
    // The write being taken: its block so far, which bytes have come, its attribute.
    ByteString m_writing;
    ByteString m_written;  // one byte per byte of m_writing: 1 once it has come
    std::uint8_t m_writingAttr = 0;
};

}  // namespace velmora::fuzz
