#include <dlfcn.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>

extern const char* const harborline_ondemand_names[];
extern const unsigned char harborline_ondemand_owners[];
extern const char* const harborline_ondemand_sonames[];
extern void* harborline_ondemand_handles[];
extern void* harborline_ondemand_slots[];

// Looks up function number index in its library, loading that library first
// if no call has needed it yet. Two threads may race here: both get the same
// handle and the same address, so the slot is simply written twice.
void* harborline_ondemand_resolve(unsigned index)
{
    const unsigned owner = harborline_ondemand_owners[index];
    void* handle = __atomic_load_n(&harborline_ondemand_handles[owner], __ATOMIC_ACQUIRE);
    if (!handle) {
        handle = dlopen(harborline_ondemand_sonames[owner], RTLD_NOW | RTLD_GLOBAL);
        if (!handle) {
            fprintf(stderr, "cannot load %s: %s\n", harborline_ondemand_sonames[owner], dlerror());
            abort();
        }
        __atomic_store_n(&harborline_ondemand_handles[owner], handle, __ATOMIC_RELEASE);
    }
    void* address = dlsym(handle, harborline_ondemand_names[index]);
    if (!address) {
        fprintf(stderr, "no %s in %s: %s\n", harborline_ondemand_names[index], harborline_ondemand_sonames[owner],
                dlerror());
        abort();
    }
    __atomic_store_n(&harborline_ondemand_slots[index], address, __ATOMIC_RELEASE);
    return address;
}
