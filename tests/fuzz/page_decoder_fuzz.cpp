// Web pages and service replies decode whatever bytes and character sets they claim.
#include "core/net/page_decoder.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Up to the first newline is the reply's Content-Type, the rest the body.
    const QByteArray bytes = kvfuzz::Bytes(data, size);
    const qsizetype newline = bytes.indexOf('\n');
    const QByteArray contentType = newline < 0 ? QByteArray() : bytes.left(newline);
    const QByteArray body = newline < 0 ? bytes : bytes.mid(newline + 1);
    for (const bool assumeUtf8 : {false, true}) {
        const QString page = CPageDecoder::Decode(body, contentType, assumeUtf8, true);
        CPageDecoder::FindTitle(page);
    }
    return 0;
}
