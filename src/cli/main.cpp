#include "cli/cli.h"
#include "cli/console.h"
#include "messages/messages.h"
#include "net/running_sends.h"

int main(int argc, char** argv) {
  pelmora::UseUserLanguage();
  // Never destroyed: a console control handler may wait on its lock until the process has ended.
  static pelmora::ConsoleStreams& console = *new pelmora::ConsoleStreams;
  const pelmora::InterruptGuard interrupts(console.Writing());
  const int code = pelmora::RunCli(pelmora::Utf8Arguments(argc, argv), console);
  pelmora::EndNowIfSendThreadsStarted(code);
  return code;
}
