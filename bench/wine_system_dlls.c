/* A Windows program that does nothing but load the libraries of Windows itself that
   velmora.exe and Qt6Core.dll import (none of the program's own or Qt's). On Windows these
   are in memory already; under Wine every process loads them anew. Started beside the bare
   program, the difference is what that loading costs. */
/* winsock2.h before windows.h, as it asks. */
#include <winsock2.h>
#include <windows.h>
#include <authz.h>
#include <lm.h>
#include <mmsystem.h>
#include <setupapi.h>
#include <shlobj.h>
#include <userenv.h>
#include <winnetwk.h>

/* One function of each library, read at run time, so that the linker keeps its import. */
static void* volatile const kImports[] = {
    (void*)&AuthzFreeContext,
    (void*)&CoInitialize,
    (void*)&GetFileVersionInfoSizeW,
    (void*)&GetUserProfileDirectoryW,
    (void*)&MessageBoxW,
    (void*)&NetApiBufferFree,
    (void*)&RegOpenKeyExW,
    (void*)&SetupDiGetClassDevsW,
    (void*)&SHGetKnownFolderPath,
    (void*)&timeGetTime,
    (void*)&WNetGetUniversalNameW,
    (void*)&WSAStartup,
};

int main(int argc, char** argv) {
    (void)argv;
    /* Never true as the bench starts it. */
    return argc > 100 && kImports[argc % (sizeof kImports / sizeof kImports[0])] == 0;
}
