// The configuration reader on an arbitrary file: every setting ends inside its range,
// the piece letters are those of the language chosen, an opened log carries its header,
// and a line added at the end overrides what the file said.
#include <unistd.h>

#include <cstring>

#include "fuzz_support.h"
#include "shell/console/messages.h"
#include "shell/settings/config.h"

namespace {

void reset_settings() {
    hash = 16;
    qcd = 0;
    nad = 72;
    tsf = 0;
    set_language(1);
}

void close_log() {
    if (log_stream) std::fclose(log_stream);
    log_stream = nullptr;
}

void read_text(const std::string& text) {
    reset_settings();
    // fmemopen refuses an empty buffer; an empty file is one without lines.
    if (text.empty()) return;
    std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    FUZZ_CHECK(file != nullptr);
    read_config_file(file);
    std::fclose(file);
}

void check_settings() {
    FUZZ_CHECK(hash >= 0);
    FUZZ_CHECK(qcd >= 0 && qcd <= 64);
    FUZZ_CHECK(nad >= 0 && nad <= 64 * 12 && nad % 12 == 0);
    FUZZ_CHECK(tsf >= 0 && tsf <= 60);
    FUZZ_CHECK(language >= 0 && language <= 2);
    const char* letters[] = {" PKN BRQ", " PRC ATD", " BKS LTD"};
    FUZZ_CHECK(std::strncmp(piece_letters, letters[language], 8) == 0);
    if (log_stream) {
        // The header is the first line of a new log, and the last line of a continued one.
        FUZZ_CHECK(std::ftell(log_stream) > 0);
    }
}

char scratch_folder[] = "/tmp/quirn-fuzz-config-XXXXXX";

void remove_scratch_folder() {
    close_log();
    std::remove(LOG_FILE_NAME);
    rmdir(scratch_folder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Logs that the files open are written to a scratch folder of their own (so corpus
    // and artifact paths given to the fuzzer must be absolute).
    if (!mkdtemp(scratch_folder) || chdir(scratch_folder) != 0)
        fuzz_failed("scratch folder", __FILE__, __LINE__);
    std::atexit(remove_scratch_folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    std::string text = fuzz_text(data, size);
    read_text(text);
    check_settings();
    close_log();

    // Later lines win, whatever came before them.
    read_text(text + "\nqcd 7\ntsf 99\nnad -3\nlang ESPANOL\nhash 5\n");
    check_settings();
    FUZZ_CHECK(qcd == 7 && tsf == 60 && nad == 0 && language == 1 && hash == 5);
    close_log();
    std::remove(LOG_FILE_NAME);
    return 0;
}
