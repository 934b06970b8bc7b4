#include "app/music.h"

#include "app/file_identity.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <iostream>
#include <optional>

namespace app::music {

namespace {

bool audio_open = false;
Mix_Music* stream = nullptr;
std::string stream_file;
std::optional<app::File_Identity> stream_identity;

void release_stream()
{
    if (stream) {
        Mix_HaltMusic();
        Mix_FreeMusic(stream);
        stream = nullptr;
    }
}

} // namespace

bool open_audio()
{
    if (audio_open)
        return true;
    // The program ends on SIGTERM, SIGINT and SIGHUP itself; the library's own
    // handlers would only post an event nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::cerr << "vaultwell: no audio output, the music stays silent: " << SDL_GetError() << std::endl;
        return false;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 2048) != 0) {
        std::cerr << "vaultwell: no audio output, the music stays silent: " << Mix_GetError() << std::endl;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    audio_open = true;
    return true;
}

void play(const std::string& file)
{
    if (hook().take("play " + file))
        return;
    if (!audio_open)
        return;
    // The stream loaded from this very file, unchanged since, restarts from
    // its beginning; any other file, or a changed one, is loaded afresh.
    std::error_code error;
    const std::string path = std::filesystem::absolute(file, error).string();
    const std::optional<app::File_Identity> identity = app::file_identity(path);
    if (stream && identity && path == stream_file && identity == stream_identity) {
        if (Mix_PlayMusic(stream, -1) != 0)
            std::cerr << "vaultwell: cannot play " << file << ": " << Mix_GetError() << std::endl;
        return;
    }
    // A file that cannot be loaded leaves what plays as it is.
    Mix_Music* next = Mix_LoadMUS(file.c_str());
    if (!next) {
        std::cerr << "vaultwell: cannot play " << file << ": " << Mix_GetError() << std::endl;
        return;
    }
    release_stream();
    stream = next;
    stream_file = path;
    stream_identity = identity;
    if (Mix_PlayMusic(stream, -1) != 0)
        std::cerr << "vaultwell: cannot play " << file << ": " << Mix_GetError() << std::endl;
}

void stop()
{
    if (hook().take("stop"))
        return;
    if (audio_open)
        Mix_HaltMusic();
}

Hook<const std::string&>& hook()
{
    static Hook<const std::string&> seam;
    return seam;
}

} // namespace app::music
