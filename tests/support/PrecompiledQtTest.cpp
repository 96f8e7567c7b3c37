// The program that precompiles <QtTest> for the test programs that link the
// same Qt modules (cmake/KBayTesting.cmake); it is never run.
int main()
{
    return 0;
}
