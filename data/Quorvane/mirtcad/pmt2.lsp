;;; MIRT start-up LISP: section sheet style 2 (剖面图图面样式 格式二).
(setq mirt-section-style 2)
(princ)
