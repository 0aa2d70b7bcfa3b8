// Resetting both fixed-function matrices, shared by effects, loading, text
// drawing and the tests' GL state.
#pragma once

// Loads identity into the projection and modelview matrices and leaves the
// modelview matrix selected. Needs the current GL context.
void loadIdentityMatrices();
