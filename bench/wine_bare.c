/* A Windows program that does nothing: started under Wine beside velmora.exe, its time is
   what Wine itself takes to start and end a process. */
int main(void) {
    return 0;
}
