// The program's entry: hands the product's event hook to the framework.
int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    return 0;
}
