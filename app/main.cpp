// The program's entry: installs the layers' services and hands the product's
// event hook to the framework.
#include "framework/app.h"
#include "product/shell/hook.h"

int main(int argc, char** argv)
{
    InstallaServizi();
    return StartApplication(HandleEventPrg, argc, argv);
}
