// Exits at once: stands in for a companion when only start-up cost is measured.
int main() {
    return 0;
}
