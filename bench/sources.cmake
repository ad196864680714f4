quorvix_add_bench(store_bench StoreBench.cpp)
