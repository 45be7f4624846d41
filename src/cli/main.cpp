#include "cli/cli.h"
#include "cli/console.h"

int main(int argc, char** argv) {
  pelmora::ConsoleStreams console;
  const pelmora::InterruptGuard interrupts(console.Writing());
  return pelmora::RunCli(pelmora::Utf8Arguments(argc, argv), console);
}
