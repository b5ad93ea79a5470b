// The station service's play-list answers come from a server we do not control.
#include "audio/live365_stream.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString reply = QString::fromUtf8(kvfuzz::Bytes(data, size));
    CLive365Stream::ParsePlaylist(reply);
    return 0;
}
