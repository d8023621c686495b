// Writing a pattern into a string sized up front. Private to barcode/: not
// part of the component's interface.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace barcode {

// Puts pattern pieces one after another into out, which it sizes to the
// longest pattern the encoder can write. Pieces of a length known at compile
// time become a few fixed-size stores instead of the measuring and growth
// checks of std::string::append. Finish cuts out to what was written, so
// nothing of a longer pattern written before into the same buffer remains.
class PatternWriter {
public:
    PatternWriter(std::string& out, std::size_t capacity) : FOut(out) {
        out.resize(capacity);
        FNext = out.data();
        FEnd = FNext + capacity;
    }

    template <std::size_t N> void Put(const std::array<char, N>& piece) {
        assert(static_cast<std::size_t>(FEnd - FNext) >= N);
        std::memcpy(FNext, piece.data(), N);
        FNext += N;
    }

    // Exactly N characters of piece: for table rows whose length the tables
    // check at compile time.
    template <std::size_t N> void Put(std::string_view piece) {
        assert(piece.size() == N && static_cast<std::size_t>(FEnd - FNext) >= N);
        std::memcpy(FNext, piece.data(), N);
        FNext += N;
    }

    void Put(char c) {
        assert(FNext < FEnd);
        *FNext++ = c;
    }

    void Finish() {
        if (FNext != FEnd) FOut.resize(static_cast<std::size_t>(FNext - FOut.data()));
    }

private:
    std::string& FOut;
    char* FNext;
    char* FEnd;
};

} // namespace barcode
