#pragma once

// A service the layers above provide to the ones below: one instance is
// installed for the whole process (not owned); while none is, a default-made
// Service stands in, which answers as if nothing were shown.
template <class Service> class InstalledService
{
public:
    static Service* instance()
    {
        static Service standIn;
        return s_installed ? s_installed : &standIn;
    }
    // Null uninstalls.
    static void install(Service* service) { s_installed = service; }

protected:
    InstalledService() = default;
    ~InstalledService() = default;
    InstalledService(const InstalledService&) = delete;
    InstalledService& operator=(const InstalledService&) = delete;

private:
    static inline Service* s_installed = nullptr;
};
