// Trelkin, the hidden hot-key helper that KvStreamer starts and drives. Its window is not in place yet.
#include <cstdio>

int main()
{
    std::fprintf(stderr, "Trelkin: the hot-key module is not built yet.\n");
    return 0;
}
