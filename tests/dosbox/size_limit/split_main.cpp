// The transient part of the split .COM programs: main() and a function the
// resident part must not call.
int resident_value();

int transient_value() {
    return 3;
}

int main() {
    return resident_value() + transient_value();
}
