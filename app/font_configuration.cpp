#include "app/font_configuration.h"

#include <fontconfig/fontconfig.h>
#include <system_error>

namespace look {

Font_Configuration::Font_Configuration()
{
    try {
        // Any failure shows again where the toolkit reads them itself.
        reader_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: the toolkit reads them when the first text needs them.
    }
}

Font_Configuration::~Font_Configuration()
{
    wait();
}

void Font_Configuration::wait()
{
    if (reader_.joinable())
        reader_.join();
}

} // namespace look
