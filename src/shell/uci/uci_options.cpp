/*
 * Works in both directions on the shared option table: it lists the entries flagged for UCI, and
 * it changes one of them from the text of a setoption command. That text is first split into a
 * name and a value, then the name is looked up, and the option's type decides how the value is
 * read. A request that fails one of these steps is answered with an info string.
 */
#include "shell/uci/uci_options.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "shell/settings/options.h"
#include "shell/startup/io.h"

namespace {

// The cast matters: isspace is undefined for a negative char, which a byte above 127 can be.
bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void print_option(const EngineOption& o) {
    switch (o.type) {
        case OPTION_SPIN:
            print_line("option name %s type spin default %d min %d max %d", o.name, o.value(),
                       o.min, o.max);
            break;
        case OPTION_CHECK:
            print_line("option name %s type check default %s", o.name,
                       o.value() ? UCI_CHECK_WORDS.on : UCI_CHECK_WORDS.off);
            break;
        case OPTION_COMBO: {
            char text[128];
            // A combo's value is an index into its choices, which run from 0 to max inclusive.
            int length = std::snprintf(text, sizeof text, "option name %s type combo default %s",
                                       o.name, o.choices[o.value()]);
            for (int i = 0; i <= o.max && length < int(sizeof text); ++i)
                length +=
                    std::snprintf(text + length, sizeof text - length, " var %s", o.choices[i]);
            print_line("%s", text);
            break;
        }
        case OPTION_BUTTON:
            print_line("option name %s type button", o.name);
            break;
        case OPTION_STRING:
            print_echo("option name %s type string default %s", o.name,
                       *o.text() ? o.text() : "<empty>");
            break;
    }
}

// The name and the optional value of "setoption name <name> [value <value>]".
struct OptionRequest {
    char name[64];
    // Points into the caller's line, so it is valid only as long as that buffer is.
    const char* value;  // null without "value"
    bool named;         // the text began with "name"
};

OptionRequest read_option_request(char* args) {
    OptionRequest request{};
    char* p = args;
    char* word = next_word(p);
    if (!word || strcasecmp(word, "name") != 0) return request;
    request.named = true;
    int length = 0;
    while ((word = next_word(p))) {
        // The first word "value" ends the name; what follows is kept whole, inner blanks included,
        // and only its ends are trimmed.
        if (strcasecmp(word, "value") == 0) {
            while (is_blank(*p)) ++p;
            char* end = p + std::strlen(p);
            while (end > p && is_blank(end[-1])) *--end = 0;
            request.value = p;
            break;
        }
        int room = int(sizeof request.name) - length;
        int written = std::snprintf(request.name + length, std::size_t(room), "%s%s",
                                    length ? " " : "", word);
        // snprintf returns the untruncated length, so the step is capped at what fitted: with 60
        // characters held, a ten-letter word adds 3, and length stays at 63 from then on.
        length += std::min(written, room - 1);
    }
    return request;
}

}  // namespace

void print_uci_options() {
    for (std::size_t i = 0; i < ENGINE_OPTION_COUNT; ++i)
        if (ENGINE_OPTIONS[i].front_ends & FOR_UCI) print_option(ENGINE_OPTIONS[i]);
}

void uci_set_option(char* args) {
    OptionRequest request = read_option_request(args);
    if (!request.named) {
        print_line("info string setoption takes: name <option> [value <value>]");
        return;
    }
    const EngineOption* option = find_option(request.name, FOR_UCI);
    if (!option) {
        print_echo("info string no option named %s", request.name);
        return;
    }
    // Buttons and strings are handled before the check for a missing value, because a button takes
    // none and a string may be set to empty.
    if (option->type == OPTION_BUTTON) {
        option->set(0);
        return;
    }
    if (option->type == OPTION_STRING) {
        const char* text = request.value ? request.value : "";
        if (const char* refused = option->set_text(text))
            print_echo("info string %s %s %s; it is not used", option->name, text, refused);
        return;
    }
    if (!request.value || !*request.value) {
        print_line("info string %s needs a value", option->name);
        return;
    }
    int value;
    // The option is set only once its value has been read; otherwise the reason is reported.
    if (read_option_value(*option, request.value, UCI_CHECK_WORDS, &value)) {
        option->set(value);
        return;
    }
    char reason[256];
    option_refusal(*option, request.value, UCI_CHECK_WORDS, reason, sizeof reason);
    print_echo("info string %s", reason);
}
