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
    add_pair(
        "generator, 500 characters of option 5", 0,
        [](benchmark::State& state) {
            for (auto _ : state) {
                QString text = Generate_Window::generate_5(500);
                benchmark::DoNotOptimize(text);
            }
        },
        [](benchmark::State& state) {
            std::array<unsigned char, 500> bytes{};
            for (auto _ : state) {
                for (std::size_t got = 0; got < bytes.size();)
                    got += static_cast<std::size_t>(getrandom(bytes.data() + got, bytes.size() - got, 0));
                benchmark::DoNotOptimize(bytes);
            }
        });
}

} // namespace bench
