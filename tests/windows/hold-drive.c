/* A stand-in for another program of this project in a conversation with the
 * dumper: holds drive LETTER as they do (the named mutex of the Windows volume
 * layer) for SECONDS, then lets go. Prints "held" once it holds the drive.
 *
 *   hold-drive.exe LETTER SECONDS
 */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: hold-drive.exe LETTER SECONDS\n");
        return 2;
    }
    char name[64];
    snprintf(name, sizeof name, "Local\\fcdumper-volume-%c", argv[1][0]);
    HANDLE mutex = CreateMutexA(NULL, FALSE, name);
    if (mutex == NULL || WaitForSingleObject(mutex, 10000) != WAIT_OBJECT_0) {
        fprintf(stderr, "hold-drive: the drive could not be held\n");
        return 1;
    }
    printf("held\n");
    fflush(stdout);
    Sleep((DWORD)atoi(argv[2]) * 1000);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return 0;
}
