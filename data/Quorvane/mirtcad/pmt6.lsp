;;; MIRT start-up LISP: section sheet style 6 (剖面图图面样式 格式六).
(setq mirt-section-style 6)
(princ)
