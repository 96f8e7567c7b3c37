/*
 * Gives the interface's virtual destructor its one out-of-line definition.
 */
#include "CredentialStore.h"

CredentialStore::~CredentialStore() = default;
