#include "shell/startup/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

void prepare_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        int opened = open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY);
        // open gives the lowest free descriptor, which is fd itself; anything else
        // (no /dev/null) is closed again and the descriptor stays closed.
        if (opened >= 0 && opened != fd) close(opened);
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}
