/*
 * Converts a numeric baud rate into the matching termios speed constant. Any rate not listed,
 * including 0, gives B0.
 */
#include "platform/BaudRate.h"

namespace platform {

speed_t BaudConstant(DWORD baud) {
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    case 460800:
        return B460800;
    case 921600:
        return B921600;
    default:
        return B0;
    }
}

} // namespace platform
