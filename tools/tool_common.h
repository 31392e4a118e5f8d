// Shared by the tools and the tests.
#pragma once
