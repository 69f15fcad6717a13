// 70000 bytes of code: more than a code segment holds.
int main() {
    asm volatile(".fill 70000, 1, 0x90");
    return 0;
}
