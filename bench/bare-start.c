/* The cost of starting a program at all, for bench/run.sh: a C program that starts and exits. */
int main(void) {
  return 0;
}
