// The program's entry: installs the layers' services and hands the product's
// event hook to the framework.
#include "framework/app.h"
#include "platform/memoria.h"
#include "product/shell/hook.h"

int main(int argc, char** argv)
{
    // Before the start takes its memory: most of it is taken in the first second.
    qrv::PreparaMemoriaProcesso();
    InstallaServizi();
    return StartApplication(HandleEventPrg, argc, argv);
}
