#pragma once

#include <QString>
#include <memory>

// Where a password that must be kept goes: the desktop's secret store, never a settings
// file. Tests install their own.
class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    // Whether a secret can be kept on this computer at all.
    virtual bool Available() = 0;
    // Keeps the secret exactly as given under a name; false when it was not kept.
    virtual bool Store(const QString& name, const QString& account, const QString& secret) = 0;
};

namespace SecretStore {

ISecretStore& Current();
// nullptr goes back to the desktop's store.
void Install(std::shared_ptr<ISecretStore> store);

} // namespace SecretStore
