#pragma once

#include "tools/standin/Router.h"

namespace standin {

// Each module of the stand-in is one routes file that registers all of its
// routes; a new module adds its file and one line to AllModules.
void RegisterAccountRoutes(TRouter& aRouter);
void RegisterStoreRoutes(TRouter& aRouter);
void RegisterConfigurationRoutes(TRouter& aRouter);
void RegisterProductRoutes(TRouter& aRouter);
void RegisterCustomerRoutes(TRouter& aRouter);
void RegisterAssistantRoutes(TRouter& aRouter);
void RegisterFileRoutes(TRouter& aRouter);
void RegisterUpdateRoutes(TRouter& aRouter);
void RegisterInquiryRoutes(TRouter& aRouter);
void RegisterMailServiceRoutes(TRouter& aRouter);
void RegisterFileManagerRoutes(TRouter& aRouter);
void RegisterAttachIconRoutes(TRouter& aRouter);
void RegisterSiteRoutes(TRouter& aRouter);

using TModuleRegistration = void (*)(TRouter& aRouter);

inline constexpr TModuleRegistration AllModules[] = {
    RegisterAccountRoutes,     RegisterStoreRoutes,       RegisterConfigurationRoutes,
    RegisterProductRoutes,     RegisterCustomerRoutes,    RegisterAssistantRoutes,
    RegisterFileRoutes,        RegisterUpdateRoutes,      RegisterInquiryRoutes,
    RegisterMailServiceRoutes, RegisterFileManagerRoutes, RegisterAttachIconRoutes,
    RegisterSiteRoutes,
};

}  // namespace standin
