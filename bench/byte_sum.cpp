// What looking at every byte of a file once costs at best: reads it through
// one 256 KB buffer, as pexor-ico reads a BMP's rows, and adds up its bytes
// eight at a time with SSE2's sum of absolute differences. Prints the sum.
//   pexor_byte_sum <file>
#include <emmintrin.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace {

alignas(64) unsigned char buffer[256 << 10];

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: pexor_byte_sum <file>\n", stderr);
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    __m128i sums = _mm_setzero_si128();
    std::uint64_t tail = 0;
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        ssize_t i = 0;
        for (; i + 16 <= n; i += 16) {
            const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(buffer + i));
            sums = _mm_add_epi64(sums, _mm_sad_epu8(bytes, _mm_setzero_si128()));
        }
        for (; i < n; ++i) tail += buffer[i];
    }
    ::close(fd);
    if (n < 0) {
        std::perror(argv[1]);
        return 1;
    }
    const std::uint64_t total = std::uint64_t(_mm_cvtsi128_si64(sums)) +
                                std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums))) +
                                tail;
    std::printf("%llu\n", static_cast<unsigned long long>(total));
    return 0;
}
