// Figure 5: a 500-character option-5 password against 500 bytes of the same
// random source.
#include "bench/suites.h"
#include "bench/table.h"

#include "screens/generate.h"

#include <array>
#include <sys/random.h>

namespace bench {

void add_generator_figure()
{
    // A hundred at a time: one draw is only microseconds, about what reading
    // the thread's processor clock costs.
    constexpr int runs = 100;
    add_pair(
        "generator, 500 characters of option 5", 0, [] {}, timed([] {
            for (int i = 0; i < runs; ++i) {
                QString text = screens::Generate_Window::generate_5(500);
                benchmark::DoNotOptimize(text);
            }
        }),
        timed([] {
            std::array<unsigned char, 500> bytes{};
            for (int i = 0; i < runs; ++i) {
                for (std::size_t got = 0; got < bytes.size();)
                    got += static_cast<std::size_t>(getrandom(bytes.data() + got, bytes.size() - got, 0));
                benchmark::DoNotOptimize(bytes);
            }
        }),
        runs);
}

} // namespace bench
