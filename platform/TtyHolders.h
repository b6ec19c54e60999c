// Inside the layer: who else has a tty open, asked before a serial port takes one: the receiver port of this
// process, which notes its ttys here, or another program. The program may run as root, where the tty's
// exclusive mode keeps nobody out, so an open asks first.
#pragma once

#include <string>

#include <sys/types.h>

namespace platform {

// Any thread: the receiver port notes each tty it holds open (by device number, with the path it opened)
// and forgets it at close.
void noteReceiverTty(dev_t device, const std::string& path);
void forgetReceiverTty(dev_t device);
// Any thread: the path by which the receiver port of this process holds the tty open now; empty when it
// does not hold it.
std::string receiverTtyPath(dev_t device);

// Any thread: the receiver's port as the operator knows it ("BELVANTA_RECEIVER /dev/serial/by-id/...", or
// the tty the scan finds as the receiver) when the receiver's path names the character device now: the
// BELVANTA_RECEIVER path leads to it (or, while that path is gone, led to it at the receiver's last open),
// or the scan finds it as a receiver. Empty when it does not. Implemented by the receiver port.
std::string receiverPortNamingTty(dev_t device);

// Any thread: another process that has the character device open, as "process 1234 (minicom)"; empty when
// none. This process is not counted, nor, for a pseudo-terminal, a process that also holds its master side:
// that process plays the device (an emulator) rather than competing for it.
std::string otherProcessHolding(dev_t device);

} // namespace platform
