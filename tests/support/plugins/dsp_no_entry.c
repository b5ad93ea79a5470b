/* A library named like a DSP plug-in but without the entry point: the host must refuse it with a reason. */
__attribute__((visibility("default"))) int kvtest_not_a_plugin(void)
{
    return 1;
}
