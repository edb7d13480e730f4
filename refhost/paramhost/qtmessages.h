// qtmessages.h: the toolkit's messages the host keeps off stderr.
#pragma once

namespace paramhost {

// Off screen without a session Qt says on every start that it has no runtime
// folder, and the off-screen platform on every window that it cannot pass
// size hints on or raise; a command's stderr should hold its own failure.
// Every other message goes to the handler installed before. Call it before
// the QApplication exists; a later call changes nothing.
void quietPlatformMessages();

} // namespace paramhost
