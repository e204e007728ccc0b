namespace tossly_platform_placeholder {}
