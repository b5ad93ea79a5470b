// Packed picture files: shipped, but read as outside input.
#include <QtCore/QBuffer>

#include "core/settings/pack_index.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = kvfuzz::Bytes(data, size);
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    CPackIndex index;
    // Find runs only on an index that Read accepted, at most eight times, and not at all when
    // GetCount() is zero.
    if (index.Read(file)) {
        for (int i = 0; i < index.GetCount() && i < 8; ++i)
            index.Find(QStringLiteral("us.ico"));
    }
    return 0;
}
