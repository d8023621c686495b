// Libraries opened on first use: the functions found are the library's own,
// and a library or a function that is missing is named in the message.
#include "platform/LazyLibrary.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

struct ZlibCalls {
    decltype(&::zlibVersion) zlibVersion;
    decltype(&::crc32) crc32;
};

std::string MessageOf(const char* soname, const char* name) {
    const char* const names[] = {"zlibVersion", name};
    try {
        vcl::LoadCalls<ZlibCalls>(soname, names);
    } catch (const vcl::Exception& e) {
        return e.Message();
    }
    return "<none raised>";
}

} // namespace

TEST(LazyLibrary, CallsTheLibrarysOwnFunctionsAndNamesWhatIsMissing) {
    const char* const names[] = {"zlibVersion", "crc32"};
    const ZlibCalls calls = vcl::LoadCalls<ZlibCalls>("libz.so.1", names);
    EXPECT_STREQ(calls.zlibVersion(), zlibVersion());
    const unsigned char text[] = "label";
    EXPECT_EQ(calls.crc32(0, text, 5), crc32(0, text, 5));

    const std::string noLibrary = MessageOf("libvantrel-absent.so.7", "crc32");
    EXPECT_NE(noLibrary.find("Cannot load libvantrel-absent.so.7"), std::string::npos) << noLibrary;
    const std::string noFunction = MessageOf("libz.so.1", "vantrelAbsentCall");
    EXPECT_NE(noFunction.find("libz.so.1"), std::string::npos) << noFunction;
    EXPECT_NE(noFunction.find("vantrelAbsentCall"), std::string::npos) << noFunction;
}
